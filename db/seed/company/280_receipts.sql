-- Demo company: today's receipts and payments, older collections, balances and route prices.
insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 메모2, 처리자아이디, 처리자명) values
 (to_char(current_date, 'yyyy-mm-dd'), to_char(current_date, 'yyyy-mm'), 0, '(주)한빛물산', 2, 1650000, '운송료 입금', '', 'demo', '관리자'),
 (to_char(current_date, 'yyyy-mm-dd'), to_char(current_date, 'yyyy-mm'), 0, '대성산업(주)', 2, 880000, '운송료 입금', '', 'demo', '관리자'),
 (to_char(current_date, 'yyyy-mm-dd'), to_char(current_date, 'yyyy-mm'), 1, '서울80바1234', 2, 550000, '기사 운송료 지급', '', 'demo', '관리자'),
 (to_char(current_date, 'yyyy-mm-dd'), to_char(current_date, 'yyyy-mm'), 1, '경기91사5678', 2, 420000, '기사 운송료 지급', '', 'demo', '관리자'),
 (to_char(current_date - 1, 'yyyy-mm-dd'), to_char(current_date, 'yyyy-mm'), 0, '우리식품', 2, 330000, '운송료 입금', '', 'demo', '관리자');

insert into subul (eday, spart, compname, sgubun, vmoney, vetc) values
 (to_char(current_date, 'yyyy-mm-dd'), 0, '(주)한빛물산', 2, 1100000, '11월분'),
 (to_char(current_date, 'yyyy-mm-dd'), 0, '우리식품', 1, 220000, ''),
 (to_char(current_date, 'yyyy-mm-dd'), 1, '세원철강', 2, 300000, '');

insert into compMoney (compname, yy, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) values
 ('(주)한빛물산', to_char(current_date - interval '1 year', 'yyyy'), 500000, 420000, 380000, 0, 0, 0, 0, 0, 0, 0, 0, 150000),
 ('(주)한빛물산', to_char(current_date, 'yyyy'), 200000, 180000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
 ('우리식품', to_char(current_date, 'yyyy'), 90000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

insert into maincar (eday, outcomp, incomp, startpos, endpos, gr, money12, money13, money14, money22, money23, money24, memo1) values
 (to_char(current_date, 'yyyy-mm-dd'), '(주)한빛물산', '세원철강', '평택', '부산', '5톤', 650000, 0, 650000, 520000, 0, 520000, ''),
 (to_char(current_date, 'yyyy-mm-dd'), '우리식품', '세원철강', '화성', '광주', '2.5톤', 420000, 0, 420000, 350000, 0, 350000, '');

insert into codeprice (spart, outcomp, startpos, endpos, item, outprice, inprice) values
 (0, '(주)한빛물산', '평택', '부산', '철근', 32000, 27000),
 (1, '(주)한빛물산', '평택', '광주', '', 650000, 560000),
 (1, '우리식품', '화성', '대전', '식품', 380000, 320000);
