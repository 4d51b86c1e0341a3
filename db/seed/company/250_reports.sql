-- Demo company: opening balances of three clients, carried forward by the purchase/sales status.
insert into 거래처원장 (날짜, 거래처명, 적요, 차변, 대변) values
    ('1900-01-01', '(주)한빛물산', '전기이월', 1250000, 0),
    ('1900-01-01', '대성산업(주)', '전기이월', 830000, 0),
    ('1900-01-01', '우리식품', '전기이월', 0, 150000);
