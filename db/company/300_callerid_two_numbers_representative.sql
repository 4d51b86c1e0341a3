-- A correction of 299 for databases that have run it: a run of digits that an earlier 297 made of
-- two numbers typed in one field and that begins with a representative number ("1588-1234
-- 010-1111-2222" became "1588123401011112222") was left merged, as 299 looked only at runs that
-- begin with 0. Where such a run splits one way only into two telephone numbers, the two numbers are
-- put back, a blank between them; a run that splits no way or several ways is left.
create or replace function pg_temp.is_phone(d text) returns boolean language sql immutable as $$
    select d ~ '^(02[0-9]{7,8}|0[3-6][1-9][0-9]{7,8}|01[016789][0-9]{7,8}|070[0-9]{8}|050[0-9]{8,9}|1[5-9][0-9]{6})$'
$$;
create or replace function pg_temp.two_numbers(v text) returns text language sql immutable as $$
    select case when count(*) = 1 then min(left(v, k) || ' ' || substr(v, k + 1)) else v end
      from generate_series(8, greatest(length(v) - 8, 8)) k
     where v ~ '^1[5-9][0-9]{14,22}$' and pg_temp.is_phone(left(v, k)) and pg_temp.is_phone(substr(v, k + 1))
$$;

update cid사용자리스트 set 수신번호 = pg_temp.two_numbers(수신번호)
 where 수신번호 ~ '^1[5-9][0-9]{14,22}$' and 수신번호 <> pg_temp.two_numbers(수신번호);
update cid번호리스트 set 발신번호 = pg_temp.two_numbers(발신번호)
 where 발신번호 ~ '^1[5-9][0-9]{14,22}$' and 발신번호 <> pg_temp.two_numbers(발신번호);
update sms수발신내역 set 발신번호 = pg_temp.two_numbers(발신번호)
 where 발신번호 ~ '^1[5-9][0-9]{14,22}$' and 발신번호 <> pg_temp.two_numbers(발신번호);
update sms수발신내역 set 수신번호 = pg_temp.two_numbers(수신번호)
 where 수신번호 ~ '^1[5-9][0-9]{14,22}$' and 수신번호 <> pg_temp.two_numbers(수신번호);
