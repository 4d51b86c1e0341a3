-- Telephone numbers of the call and SMS logs in the form the address book keeps them (no "-" or ")",
-- no blanks around), so that the histories find their names: the number registration stored the
-- caller of a call as typed.
update cid번호리스트 set 발신번호 = btrim(replace(replace(발신번호, '-', ''), ')', ''))
 where 발신번호 <> btrim(replace(replace(발신번호, '-', ''), ')', ''));
update sms수발신내역 set 발신번호 = btrim(replace(replace(발신번호, '-', ''), ')', ''))
 where 발신번호 <> btrim(replace(replace(발신번호, '-', ''), ')', ''));
update sms수발신내역 set 수신번호 = btrim(replace(replace(수신번호, '-', ''), ')', ''))
 where 수신번호 <> btrim(replace(replace(수신번호, '-', ''), ')', ''));

-- A received message keeps the other party in 수신번호 and the office's line in 발신번호. Received
-- rows stored the other way round carry the office's line in 수신번호: a number the company's sent
-- messages name as their sender.
update sms수발신내역 r set 발신번호 = r.수신번호, 수신번호 = r.발신번호
 where r.구분 = '수신'
   and exists (select from sms수발신내역 s where s.구분 = '발신' and s.발신번호 = r.수신번호)
   and not exists (select from sms수발신내역 s where s.구분 = '발신' and s.발신번호 = r.발신번호);
