-- The demo company's own bank account ("bank/holder" and the number), where its withdrawals go.
update 거래처 set 은행 = '농협/데모운수', 계좌번호 = '302-1234-5678-91'
 where 회사아이디 = 'demo' and coalesce(은행, '') = '';
