-- Corrections of 297 and 298 for databases that have run them.
--
-- 1. An earlier 297 wrote two numbers typed in one field ("02-123-4567 010-1111-2222") as one run of
--    digits. Where that run splits one way only into two telephone numbers, the two numbers are
--    put back, a blank between them; a run that splits no way or several ways is left.
create or replace function pg_temp.is_phone(d text) returns boolean language sql immutable as $$
    select d ~ '^(02[0-9]{7,8}|0[3-6][1-9][0-9]{7,8}|01[016789][0-9]{7,8}|070[0-9]{8}|050[0-9]{8,9}|1[5-9][0-9]{6})$'
$$;
create or replace function pg_temp.two_numbers(v text) returns text language sql immutable as $$
    select case when count(*) = 1 then min(left(v, k) || ' ' || substr(v, k + 1)) else v end
      from generate_series(8, greatest(length(v) - 8, 8)) k
     where v ~ '^0[0-9]{15,23}$' and pg_temp.is_phone(left(v, k)) and pg_temp.is_phone(substr(v, k + 1))
$$;

update cid사용자리스트 set 수신번호 = pg_temp.two_numbers(수신번호)
 where 수신번호 ~ '^0[0-9]{15,23}$' and 수신번호 <> pg_temp.two_numbers(수신번호);
update cid번호리스트 set 발신번호 = pg_temp.two_numbers(발신번호)
 where 발신번호 ~ '^0[0-9]{15,23}$' and 발신번호 <> pg_temp.two_numbers(발신번호);
update sms수발신내역 set 발신번호 = pg_temp.two_numbers(발신번호)
 where 발신번호 ~ '^0[0-9]{15,23}$' and 발신번호 <> pg_temp.two_numbers(발신번호);
update sms수발신내역 set 수신번호 = pg_temp.two_numbers(수신번호)
 where 수신번호 ~ '^0[0-9]{15,23}$' and 수신번호 <> pg_temp.two_numbers(수신번호);

-- 2. The repair of received rows (298) is a one-time repair of rows the earlier writer made. It
--    looks only at rows logged before the present writer came (before 298 was applied; a database
--    made with 298 has no such rows), pairs a row with a sent row of the same message by its time as
--    well, and runs once per company: the caller-ID start asks whether it is still to be done.
create table if not exists cid_received_sms_repair_state (
    id          integer primary key default 1 check (id = 1),
    old_before  text not null,        -- "yyyy-mm-dd hh:MM": rows logged before it are the earlier writer's
    done_at     timestamp             -- set once it has run
);
insert into cid_received_sms_repair_state (old_before)
select coalesce((select to_char(applied_at, 'YYYY-MM-DD HH24:MI') from schema_applied
                  where file = '298_received_sms_order.sql'),
                to_char(localtimestamp, 'YYYY-MM-DD HH24:MI'))
on conflict (id) do nothing;

create or replace function cid_received_sms_repair_pending() returns boolean language sql stable as $$
    select exists (select 1 from cid_received_sms_repair_state where done_at is null)
$$;

-- A logged time "yyyy-mm-dd hh:MM" as a timestamp; null for a text that is none.
create or replace function cid_logged_at(t text) returns timestamp language plpgsql immutable as $$
begin
    if t !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}' then
        return null;
    end if;
    return to_timestamp(left(t, 16), 'YYYY-MM-DD HH24:MI')::timestamp;
exception when others then
    return null;
end
$$;

-- The office's lines, given by the program from the line accounts of the central database:
--   the line in 수신번호 and a number that is no line in 발신번호: turned round;
--   the line in 발신번호 and a number that is no line in 수신번호: as it should be, left;
--   both numbers lines (one line texting another): the company's sent row of that message (same
--     text, the same two numbers, sent within ten minutes of the row's time) names the line it
--     went to, when only one direction was sent then; otherwise left;
--   no line among them: left.
-- Only rows logged before old_before are looked at; once it has run (with lines to go by) it is
-- done and later calls change nothing. Returns the number of rows changed.
create or replace function cid_received_sms_repair(lines text) returns integer language plpgsql as $$
declare
    own text[];
    before text;
    changed integer := 0;
    n integer;
begin
    select old_before into before from cid_received_sms_repair_state where done_at is null for update;
    if not found then
        return 0;
    end if;
    select coalesce(array_agg(distinct d), '{}') into own
      from (select regexp_replace(x, '[^0-9]', '', 'g') as d from unnest(string_to_array(coalesce(lines, ''), ',')) x) l
     where d <> '';
    if cardinality(own) = 0 then
        return 0; -- nothing to go by yet: asked again at the next start
    end if;

    update sms수발신내역 r set 발신번호 = r.수신번호, 수신번호 = r.발신번호
     where r.구분 = '수신'
       and r.수신시각 < before
       and r.수신번호 = any (own)
       and r.발신번호 <> all (own)
       and r.발신번호 ~ '^[0-9]+$';
    get diagnostics n = row_count;
    changed := changed + n;

    with pairs as (
        select r.DBID, s.발신번호 as party, s.수신번호 as line
          from sms수발신내역 r
          join sms수발신내역 s
            on s.구분 = '발신' and s.문자내용 = r.문자내용 and left(s.수신시각, 10) = left(r.수신시각, 10)
           and ((s.발신번호 = r.발신번호 and s.수신번호 = r.수신번호) or (s.발신번호 = r.수신번호 and s.수신번호 = r.발신번호))
           and abs(extract(epoch from cid_logged_at(s.수신시각) - cid_logged_at(r.수신시각))) <= 600
         where r.구분 = '수신' and r.발신번호 <> r.수신번호
           and r.수신시각 < before
           and r.발신번호 = any (own)
           and r.수신번호 = any (own)
    ), decided as (
        select DBID, min(party) as party, min(line) as line from pairs group by DBID having count(distinct line) = 1
    )
    update sms수발신내역 r set 발신번호 = d.line, 수신번호 = d.party
      from decided d
     where r.DBID = d.DBID and (r.발신번호 <> d.line or r.수신번호 <> d.party);
    get diagnostics n = row_count;
    changed := changed + n;

    update cid_received_sms_repair_state set done_at = localtimestamp;
    return changed;
end
$$;
