-- Telephone numbers of the call and SMS logs in the form the address book keeps them (no "-" or ")",
-- no blanks around), so that the histories find their names: the number registration stored the
-- caller of a call as typed.
update cid번호리스트 set 발신번호 = btrim(replace(replace(발신번호, '-', ''), ')', ''))
 where 발신번호 <> btrim(replace(replace(발신번호, '-', ''), ')', ''));
update sms수발신내역 set 발신번호 = btrim(replace(replace(발신번호, '-', ''), ')', ''))
 where 발신번호 <> btrim(replace(replace(발신번호, '-', ''), ')', ''));
update sms수발신내역 set 수신번호 = btrim(replace(replace(수신번호, '-', ''), ')', ''))
 where 수신번호 <> btrim(replace(replace(수신번호, '-', ''), ')', ''));

-- The order of the numbers in received rows is repaired by cid_received_sms_repair (298), from the
-- line numbers the line accounts name: the company's sent rows alone cannot tell which is the line.
