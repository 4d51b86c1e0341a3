-- Demo company: invoices of the older book in the current month (up to today), so that the issue
-- ledger's default period lists rows and both summary tables have counterparts.
insert into formain (eday, gubun, spart, stotal, sVAT,
                     leftNumber, leftCompname, leftUsername, leftUptae, leftJongmok,
                     rightNumber, rightCompname, rightUsername, rightUptae, rightJongmok)
select to_char(greatest(date_trunc('month', current_date)::date, current_date - d.back), 'yymmdd'), d.gubun, '청구',
       d.supply, d.supply / 10,
       case when d.gubun = '매출' then '123-45-67890' else d.number end,
       case when d.gubun = '매출' then '데모운수 주식회사' else d.name end,
       case when d.gubun = '매출' then '박준호' else d.person end,
       case when d.gubun = '매출' then '운수업' else d.uptae end,
       case when d.gubun = '매출' then '화물운송주선' else d.jongmok end,
       case when d.gubun = '매출' then d.number else '123-45-67890' end,
       case when d.gubun = '매출' then d.name else '데모운수 주식회사' end,
       case when d.gubun = '매출' then d.person else '박준호' end,
       case when d.gubun = '매출' then d.uptae else '운수업' end,
       case when d.gubun = '매출' then d.jongmok else '화물운송주선' end
from (values
    (12, '매출', 2450000, '125-81-40317', '(주)한빛물산', '정성훈', '도소매', '생활잡화'),
    (11, '매출', 1830000, '609-81-35518', '세원철강', '문태호', '제조', '철강재'),
    (9,  '매입', 1320000, '135-19-20984', '상훈물류', '이상훈', '운수업', '화물자동차운송'),
    (7,  '매출', 3100000, '312-81-66702', '동방제지(주)', '서동욱', '제조', '지류'),
    (5,  '매출', 960000,  '125-81-40317', '(주)한빛물산', '정성훈', '도소매', '생활잡화'),
    (4,  '매입', 870000,  '108-24-51377', '영수운송', '김영수', '운수업', '화물자동차운송'),
    (2,  '매출', 1275000, '214-86-10927', '대성산업(주)', '한대성', '제조', '산업기계'),
    (1,  '매출', 540000,  '401-12-77815', '우리식품', '오민정', '도소매', '식품'),
    (0,  '매입', 1150000, '135-19-20984', '상훈물류', '이상훈', '운수업', '화물자동차운송')
) as d(back, gubun, supply, number, name, person, uptae, jongmok);
