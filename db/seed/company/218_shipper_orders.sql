-- The demo company's recent cargo orders per client (the shipper order entry presets the payment
-- kind from the newest one) and a memo for today's dispatches.
insert into 화물오더 (거래처명, 인수, 등록일시) values
    ('우리식품', 0, localtimestamp - interval '20 days'),
    ('우리식품', 1, localtimestamp - interval '3 days'),
    ('(주)한빛물산', 0, localtimestamp - interval '5 days');

insert into 하루메모 (날짜, 메모)
select to_char(current_date, 'yyyy-mm-dd'), '오전 평택항 상차 2건 확인, 오후 우리식품 냉동차 요청'
 where not exists (select 1 from 하루메모 where 날짜 = to_char(current_date, 'yyyy-mm-dd'));
