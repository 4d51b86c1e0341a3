-- Change stamps of the records the windows read and save whole: 변경번호 takes a new number of one
-- sequence on every insert and on every update that changes the row, whoever writes it (windows,
-- functions, cascades), so no two versions of any row ever hold the same stamp, not even a row
-- deleted and made again under its key. A save compares it with the stamp it read, under the row
-- lock, in its own transaction. An update that changes nothing leaves it, and a writer cannot set it.
create sequence 변경번호_seq;

create function tg_변경번호() returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        new.변경번호 := nextval('변경번호_seq');
        return new;
    end if;
    new.변경번호 := old.변경번호;
    if row(new.*) is distinct from row(old.*) then
        new.변경번호 := nextval('변경번호_seq');
    end if;
    return new;
end;
$$;

-- the rows stored before take a number each
alter table 배차일보 add column 변경번호 bigint not null default nextval('변경번호_seq');
alter table 거래처정보 add column 변경번호 bigint not null default nextval('변경번호_seq');
alter table 차량정보 add column 변경번호 bigint not null default nextval('변경번호_seq');

create trigger 배차일보_변경번호 before insert or update on 배차일보 for each row execute function tg_변경번호();
create trigger 거래처정보_변경번호 before insert or update on 거래처정보 for each row execute function tg_변경번호();
create trigger 차량정보_변경번호 before insert or update on 차량정보 for each row execute function tg_변경번호();

-- The dispatch view shows the stamp with every other column of 배차일보 (its columns are fixed when
-- it is made).
drop view vw_배차일보;
create view vw_배차일보 as
select b.*,
       case
           when nullif(btrim(b.차량번호), '') is null then null
           when v.차량번호 is not null and coalesce(v.차량구분, 0) <> 1 then 0
           else 1
       end as 차량구분
from 배차일보 b
left join 차량정보 v on v.차량번호 = b.차량번호;
