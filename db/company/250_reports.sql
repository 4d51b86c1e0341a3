-- Reports: the per-party base rows of the purchase/sales status and the indexes of the report filters.

-- Dated amount rows per party, the kind by the masters ("화주", "주선사" for 거래처구분 1; "차량",
-- "기타차량" for 차량구분 1; the client master first, the vehicle master first for a 차량번호):
-- sales of the 매출처 (less 보관료), purchases of the 매입처 and of the 차량번호 (less 수수료; once when both name the same party), receipts (구분 0) and payments of
-- 수불자료, and the opening balances (차변 - 대변) of the "1900-01-01" ledger rows. No amount is NULL.
create view 거래처수불기초 as
select b.매출처 as 업체명,
       case when c.거래처명 is not null
            then case when coalesce(c.거래처구분, 0) = 1 then '주선사' else '화주' end
            when v.차량번호 is not null
            then case when coalesce(v.차량구분, 0) = 1 then '기타차량' else '차량' end end as 업체구분,
       b.날짜,
       b.매출금액 - coalesce(b.보관료, 0) as 매출액,
       0::numeric as 수금액, 0::numeric as 매입액, 0::numeric as 지불액,
       null::text as 입금일, null::text as 출금일, null::text as 비고
from 배차일보 b
left join 거래처정보 c on c.거래처명 = b.매출처
left join 차량정보 v on v.차량번호 = b.매출처
where b.매출처 <> ''
union all
select b.매입처,
       case when c.거래처명 is not null
            then case when coalesce(c.거래처구분, 0) = 1 then '주선사' else '화주' end
            when v.차량번호 is not null
            then case when coalesce(v.차량구분, 0) = 1 then '기타차량' else '차량' end end,
       b.날짜, 0, 0, b.매입금액 - coalesce(b.수수료, 0), 0, null, null, null
from 배차일보 b
left join 거래처정보 c on c.거래처명 = b.매입처
left join 차량정보 v on v.차량번호 = b.매입처
where b.매입처 <> ''
union all
select b.차량번호,
       case when v.차량번호 is not null
            then case when coalesce(v.차량구분, 0) = 1 then '기타차량' else '차량' end
            when c.거래처명 is not null
            then case when coalesce(c.거래처구분, 0) = 1 then '주선사' else '화주' end end,
       b.날짜, 0, 0, b.매입금액 - coalesce(b.수수료, 0), 0, null, null, null
from 배차일보 b
left join 차량정보 v on v.차량번호 = b.차량번호
left join 거래처정보 c on c.거래처명 = b.차량번호
where b.차량번호 <> '' and b.차량번호 <> b.매입처
union all
select s.거래처명,
       case when c.거래처명 is not null
            then case when coalesce(c.거래처구분, 0) = 1 then '주선사' else '화주' end
            when v.차량번호 is not null
            then case when coalesce(v.차량구분, 0) = 1 then '기타차량' else '차량' end end,
       s.날짜,
       0,
       case when coalesce(s.구분, 0) = 0 then coalesce(s.금액, 0) else 0 end,
       0,
       case when coalesce(s.구분, 0) <> 0 then coalesce(s.금액, 0) else 0 end,
       case when coalesce(s.구분, 0) = 0 then s.날짜 end,
       case when coalesce(s.구분, 0) <> 0 then s.날짜 end,
       null
from 수불자료 s
left join 거래처정보 c on c.거래처명 = s.거래처명
left join 차량정보 v on v.차량번호 = s.거래처명
where coalesce(s.거래처명, '') <> ''
union all
select l.거래처명,
       case when c.거래처명 is not null
            then case when coalesce(c.거래처구분, 0) = 1 then '주선사' else '화주' end
            when v.차량번호 is not null
            then case when coalesce(v.차량구분, 0) = 1 then '기타차량' else '차량' end end,
       l.날짜, l.차변 - l.대변, 0, 0, 0, null, null, null
from 거래처원장 l
left join 거래처정보 c on c.거래처명 = l.거래처명
left join 차량정보 v on v.차량번호 = l.거래처명
where l.날짜 = '1900-01-01';

create index 수불자료_거래처구분 on 수불자료 (거래처명, 구분, 배차월);
create index 세금계산서_거래처명_eday on 세금계산서 (거래처명, eday);
