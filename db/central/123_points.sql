-- Reserve points of shipper web accounts, and the shipper orders of the board with their account.

-- One points entry of a shipper web account; a withdrawal entered by hand has 내용 "인출" and
-- keeps its points positive.
create table 포인트 (
    ID        bigint generated always as identity primary key,
    날짜      text,
    아이디    citext,
    거래처    text,
    내용      text,
    차량톤수  text,
    운송료    numeric(18,2),
    포인트    numeric(18,2),
    은행명    text,
    계좌번호  text,
    예금주    text,
    기록일자  timestamp,
    지급일자  text,
    비고      text,
    처리자    text
);
create index 포인트_날짜 on 포인트 (날짜);
create index 포인트_아이디 on 포인트 (아이디, 날짜);

-- Points entries with their account's client, referrer and company. rank 1 is the newest entry;
-- withdrawals count negative.
create view vw_포인트 as
    select p.ID,
           rank() over (order by p.날짜 desc nulls last, p.ID desc) as rank,
           p.날짜,
           coalesce(a.거래처명, p.거래처) as 거래처,
           p.아이디,
           a.추천인,
           a.회사아이디,
           p.내용,
           p.차량톤수,
           p.운송료,
           case when p.내용 = '인출' then '인출' else '적립' end as gubun,
           case when p.내용 = '인출' then -p.포인트 else p.포인트 end as 포인트,
           p.은행명, p.계좌번호, p.예금주, p.기록일자, p.지급일자, p.비고, p.처리자
      from 포인트 p
      left join 화주아이디 a on a.화주아이디 = p.아이디;

-- Board orders with the shipper web account that wrote them (none for the broker's own orders).
create view vw_화주오더 as
    select o.*,
           a.회사아이디 as 화주회사아이디,
           a.거래처명 as 화주거래처명,
           a.사업자번호,
           a.전화번호,
           a.휴대폰
      from 화물오더 o
      left join 화주아이디 a on a.화주아이디 = o.작성아이디;
