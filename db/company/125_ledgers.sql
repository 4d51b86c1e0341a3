-- Receipts and payments, the client ledger and the older English-named books.

-- One receipt (구분 0) or payment (구분 1) booked against a client name or a plate in 거래처명.
-- 배차월 is the dispatch month "yyyy-mm"; 배차일보.입금일련번호/출금일련번호 point here.
create table 수불자료 (
    일련번호      bigint generated always as identity primary key,
    날짜          text,
    배차월        text,
    구분          integer,
    거래처명      text,
    수금구분      integer,
    금액          numeric(18, 2),
    메모          text,
    메모2         text,
    처리자아이디  text,
    처리자명      text
);
create index 수불자료_날짜 on 수불자료 (날짜, 일련번호);
create index 수불자료_거래처 on 수불자료 (거래처명, 배차월);
create index 수불자료_배차월 on 수불자료 (배차월);

-- One row per receipt or payment, split for the lists: 거래처명 when the partner is a client,
-- 차량번호 when it is a vehicle, 회계거래처 the partner as booked; 수금액 for receipts, 출금액 for payments.
create view vw_회계목록 as
select s.일련번호,
       s.날짜,
       s.배차월,
       s.구분,
       s.수금구분,
       case when c.거래처명 is not null then s.거래처명 else '' end as 거래처명,
       case when c.거래처명 is null and v.차량번호 is not null then s.거래처명 else '' end as 차량번호,
       s.거래처명 as 회계거래처,
       case when coalesce(s.구분, 0) = 0 then coalesce(s.금액, 0) else 0 end as 수금액,
       case when coalesce(s.구분, 0) <> 0 then coalesce(s.금액, 0) else 0 end as 출금액,
       s.메모,
       s.메모2,
       s.처리자아이디,
       s.처리자명
from 수불자료 s
left join 거래처정보 c on c.거래처명 = s.거래처명
left join 차량정보 v on v.차량번호 = s.거래처명;

-- Ledger lines: 순서 orders the lines within a month, 수금일 is the collection date of a line.
alter table 거래처원장
    add column if not exists 순서 integer,
    add column if not exists 수금일 text;

-- Older collections (spart 0) and payments (spart 1); sgubun 1 현금, 2 무통장, 3 카드, 4 어음.
create table subul (
    id        bigint generated always as identity primary key,
    eday      text,
    spart     integer,
    compname  text,
    sgubun    integer,
    vmoney    bigint,
    vetc      text
);
create index subul_eday on subul (eday, id);
create index subul_compname on subul (compname, eday);

-- Older route price table: spart 0 price per ton, 1 price per vehicle.
create table codeprice (
    id        bigint generated always as identity primary key,
    spart     integer,
    outcomp   text,
    startpos  text,
    endpos    text,
    item      text,
    outprice  numeric(18, 2),
    inprice   numeric(18, 2)
);
create index codeprice_outcomp on codeprice (outcomp, startpos, endpos, item);
