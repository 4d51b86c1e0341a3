-- Order reception: shippers' orders taken by the office before they are dispatched.

-- One order for one vehicle. 일련번호 is "yyyymmdd-nnnn", or the 32-digit staging key while a new
-- order is being numbered. 배차전표 names the 배차일보 row the order was passed to, 화물전표 its
-- row on the central board; 삭제 1 marks a cancelled order.
create table 화주배차일보 (
    일련번호    varchar(32) primary key,
    날짜        text not null default '',
    매출처      text,
    매입처      text,
    상차지      text,
    하차지      text,
    차량톤수    text,
    차종        text,
    중량        text,
    품목        text,
    차량번호    text,
    차량여부    integer default 0,
    비고        text,
    차량연락처  text,
    운송료      numeric(18, 2),
    매출금액    numeric(18, 2),
    매입금액    numeric(18, 2),
    착불금      numeric(18, 2),
    수수료      numeric(18, 2),
    메모        text,
    입력자      text,
    작성자      text,
    상차일      text,
    하차일      text,
    차량대수    text,
    입력자전화  text,
    처리자      text,
    처리자전화  text,
    삭제        integer default 0,
    배차전표    text,
    화물전표    text
);
create index 화주배차일보_날짜 on 화주배차일보 (날짜, 일련번호);
create index 화주배차일보_배차전표 on 화주배차일보 (배차전표) where 배차전표 is not null;
