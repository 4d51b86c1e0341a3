-- Transport history: the dispatch view its lists read.

-- One row per dispatch with every column of 배차일보, plus 차량구분: 0 when the dispatch's vehicle
-- is a registered vehicle, 1 when it is another vehicle (차량구분 1, or a plate not in 차량정보),
-- NULL when the dispatch has no vehicle.
create view vw_배차일보 as
select b.*,
       case
           when nullif(btrim(b.차량번호), '') is null then null
           when v.차량번호 is not null and coalesce(v.차량구분, 0) <> 1 then 0
           else 1
       end as 차량구분
from 배차일보 b
left join 차량정보 v on v.차량번호 = b.차량번호;
