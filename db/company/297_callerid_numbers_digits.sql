-- Telephone numbers of the caller-ID tables as digits only, as every writer now stores them: the
-- address book kept what the contact panel was typed ("02) 123 4567", "010.1234.5678"), so that a
-- caller never found its name. Only a number made of digits and separators (blanks, "-", "(", ")",
-- ".") is rewritten; one with anything else ("+82 …", "…(집)") is left as it stands, and so is a field
-- with more digits than one number has (two numbers typed in one field).
create or replace function pg_temp.digits_only(v text) returns text language sql immutable as $$
    select case when v ~ '^[[:space:]().-]*[0-9][0-9[:space:]().-]*$'
                     and length(regexp_replace(v, '[^0-9]', '', 'g')) <= 12
                then regexp_replace(v, '[^0-9]', '', 'g')
                else v end
$$;

update cid사용자리스트 set 수신번호 = pg_temp.digits_only(수신번호)
 where 수신번호 <> pg_temp.digits_only(수신번호);
update cid번호리스트 set 발신번호 = pg_temp.digits_only(발신번호)
 where 발신번호 <> pg_temp.digits_only(발신번호);
update sms수발신내역 set 발신번호 = pg_temp.digits_only(발신번호)
 where 발신번호 <> pg_temp.digits_only(발신번호);
update sms수발신내역 set 수신번호 = pg_temp.digits_only(수신번호)
 where 수신번호 <> pg_temp.digits_only(수신번호);
