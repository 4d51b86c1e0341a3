-- Received messages that the demo's line (0269521100) delivered before the SMS log kept the other
-- party in 수신번호: turned round.
update sms수발신내역 set 발신번호 = 수신번호, 수신번호 = 발신번호
 where 구분 = '수신' and 수신번호 = '0269521100' and 발신번호 <> '0269521100';
