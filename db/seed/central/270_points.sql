-- Reserve points of the demo company's shipper account this month: collections and one withdrawal.
update 화주아이디 set 은행명 = '농협', 계좌번호 = '301-1234-5678-91', 예금주 = '우리식품', 추천인 = '데모운수',
                     포인트사용여부 = 1
 where 화주아이디 = 'woorifood';

insert into 포인트 (날짜, 아이디, 거래처, 내용, 차량톤수, 운송료, 포인트, 기록일자)
select to_char(greatest(date_trunc('month', current_date)::date, current_date - p.d), 'yyyy-mm-dd'), 'woorifood', '우리식품',
       p.what, p.ton, p.fare, p.points, localtimestamp
  from (values (2, '화물운송 적립', '5톤', 350000, 3500), (1, '화물운송 적립', '11톤', 620000, 6200),
               (0, '화물운송 적립', '1톤', 90000, 900)) as p(d, what, ton, fare, points);

insert into 포인트 (날짜, 아이디, 내용, 포인트, 은행명, 계좌번호, 예금주, 기록일자)
values (to_char(current_date, 'yyyy-mm-dd'), 'woorifood', '인출', 5000,
        '농협', '301-1234-5678-91', '우리식품', localtimestamp);
