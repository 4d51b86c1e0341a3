-- Demo company: a week of dispatches up to today, with receipts and payments booked for the older
-- ones, the route prices and place/item names the dispatch save keeps, and today's memo.

create temporary table 데모노선 (
    번호 integer, 매출처 text, 매입처 text, 차량번호 text, 상차지 text, 하차지 text, 차량톤수 text,
    차종 text, 중량 text, 품목 text, 비고 text, 차량연락처 text, 매출금액 numeric, 매입금액 numeric,
    수수료 numeric, 은행 text, 예금주 text, 계좌번호 text
);

insert into 데모노선 values
 (0, '(주)한빛물산', '', '서울80바1234', '경기 평택시', '부산 강서구', '5톤', '카고', '4.5톤', '파렛트 잡화',
  '1234', '010-4512-7788', 450000, 400000, 0, '국민은행', '김영수', '612301-04-118247'),
 (1, '대성산업(주)', '', '경기91사5678', '인천 남동공단', '대구 달서구', '11톤', '윙바디', '9톤', '기계부품',
  '5678', '010-2273-5106', 620000, 560000, 0, '신한은행', '이상훈', '110-382-551907'),
 (2, '우리식품', '', '서울88자1357', '경기 화성시', '광주 광산구', '1톤', '냉동탑', '0.8톤', '냉장식품',
  '1357', '010-6620-3348', 280000, 250000, 0, '우리은행', '최민석', '1002-641-220973'),
 (3, '동방제지(주)', '한길로지스(주)', '', '충남 아산시', '전북 군산시', '5톤', '윙바디', '5톤', '제지',
  '4417', '010-3390-4417', 380000, 350000, 0, '기업은행', '한길로지스 주식회사', '081-052147-01-015'),
 (4, '세원철강', '', '부산94바9753', '경남 창원시', '경기 평택시', '25톤', '추레라', '24톤', '철강코일',
  '9753', '010-5586-2091', 1100000, 1000000, 30000, '부산은행', '정대현', '112-2209-4471-05'),
 (5, '(주)한빛물산', '신속물류', '', '서울 성동구', '울산 남구', '2.5톤', '카고', '2톤', '파렛트 잡화',
  '2290', '010-8850-7712', 320000, 290000, 0, '농협은행', '권오성', '351-1038-2281-13'),
 (6, '대성산업(주)', '', '인천85아2468', '인천 남동공단', '경남 창원시', '2.5톤', '카고', '2.2톤', '기계부품',
  '2468', '010-9034-1152', 360000, 330000, 0, '농협은행', '박정호', '302-0977-4412-81'),
 (7, '우리식품', '미래화물주선', '', '경기 화성시', '부산 강서구', '5톤', '냉동탑', '4톤', '냉장식품',
  '6031', '010-3371-9904', 520000, 480000, 0, '부산은행', '미래화물주선 주식회사', '101-2054-7718-02'),
 (8, '동방제지(주)', '', '경기92아8642', '충남 아산시', '대구 달서구', '11톤', '윙바디', '10톤', '제지',
  '8642', '010-7148-6630', 650000, 590000, 20000, '기업은행', '강성민', '010-7148-6630');

-- Day n (0 = today .. 6) has 5 to 9 dispatches; dispatch k of a day follows route (3n + 2k) mod 9.
insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 차량여부, 상차지, 하차지, 차량톤수, 차종, 중량, 품목,
                      비고, 차량연락처, 매출금액, 매입금액, 매출부가세, 매입부가세, 착불금, 수수료, 보관료, 입력자,
                      입금일, 출금일, 입금액, 출금액, 예금주, 예금주2, 인수증, 메모, 완결여부, 길이,
                      입금일련번호, 출금일련번호, 실적신고, 작성자, 작성시각, 은행명, 계좌번호, 상차일자, 하차일자)
select to_char(current_date - d.n, 'yyyymmdd') || '-' || lpad(k::text, 4, '0'),
       to_char(current_date - d.n, 'yyyy-mm-dd'),
       r.매출처, r.매입처, r.차량번호, 0, r.상차지, r.하차지, r.차량톤수, r.차종, r.중량, r.품목,
       r.비고, r.차량연락처,
       r.매출금액 + ((d.n + k) % 3) * 10000, r.매입금액 + ((d.n + k) % 3) * 10000, 0, 0,
       case when k % 4 = 3 then 50000 else 0 end, r.수수료, 0,
       case when k % 2 = 0 then '이지은' else '김민수' end,
       null, null, null, null, r.은행, r.예금주,
       case when d.n >= 2 then to_char(current_date - d.n + 1, 'yyyy-mm-dd') else '' end,
       case when r.매입처 <> '' then r.매입처 else '' end, 0, null,
       null, null, case when r.차량번호 <> '' then 1 else 2 end,
       null, (current_date - d.n) + time '08:30' + k * interval '35 minutes',
       case when r.품목 = '냉장식품' then '냉장 0~5도 유지' else '' end, r.계좌번호, '',
       case when d.n >= 3 and k % 2 = 1 then to_char(current_date - d.n + 2, 'yyyy-mm-dd') else '' end
from generate_series(0, 6) as d(n)
cross join lateral generate_series(1, 5 + (d.n * 3) % 5) as k
join 데모노선 r on r.번호 = (3 * d.n + 2 * k) % 9;

-- Receipts for the odd dispatches of three days back and older; payments for every third
-- dispatch of four days back and older. Each booking is one 수불자료 row linked from its dispatch.
do $$
declare
    b record;
    serial bigint;
begin
    for b in select * from 배차일보 order by 일련번호 loop
        if b.날짜 <= to_char(current_date - 3, 'yyyy-mm-dd')
           and substr(b.일련번호, 10)::integer % 2 = 1 then
            insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 처리자아이디, 처리자명)
            values (to_char(b.날짜::date + 2, 'yyyy-mm-dd'), substr(b.날짜, 1, 7), 0, b.매출처, 2, b.매출금액,
                    b.날짜 || '(배차일보)', null, '김민수')
            returning 일련번호 into serial;
            update 배차일보
               set 입금일 = to_char(b.날짜::date + 2, 'yyyy-mm-dd'), 입금액 = b.매출금액,
                   입금일련번호 = serial, 완결여부 = 1
             where 일련번호 = b.일련번호;
        end if;
        if b.날짜 <= to_char(current_date - 4, 'yyyy-mm-dd')
           and substr(b.일련번호, 10)::integer % 3 = 0 then
            insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 처리자아이디, 처리자명)
            values (to_char(b.날짜::date + 1, 'yyyy-mm-dd'), substr(b.날짜, 1, 7), 1,
                    case when b.매입처 <> '' then b.매입처 else b.차량번호 end, 2, b.매입금액,
                    b.날짜 || '(배차일보)'
                        || case when b.차량번호 = '' then ' ' || b.비고 || '/' || b.예금주 else '' end,
                    null, '이지은')
            returning 일련번호 into serial;
            update 배차일보
               set 출금일 = to_char(b.날짜::date + 1, 'yyyy-mm-dd'), 출금액 = b.매입금액,
                   출금일련번호 = serial
             where 일련번호 = b.일련번호;
        end if;
    end loop;
end $$;

-- The names the dispatch save would have added, and each route's last prices.
insert into 발지착지품목 (구분, 명칭)
select distinct 1, 상차지 from 데모노선
union select distinct 2, 하차지 from 데모노선
union select distinct 3, 품목 from 데모노선;

insert into 단가표 (거래처명, 상차지, 하차지, 품목, 매출금액, 매입금액)
select 매출처, 상차지, 하차지, 품목, 매출금액, 매입금액 from 데모노선 order by 번호;

drop table 데모노선;

insert into 하루메모 (날짜, 메모)
values (to_char(current_date, 'yyyy-mm-dd'),
        '평택항 반입 마감 16:00' || chr(10) || '세원철강 추레라 2대 내일 오전 상차 확인 요망');
