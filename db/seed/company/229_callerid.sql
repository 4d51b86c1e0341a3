-- Demo company: the caller-ID address book, today's and yesterday's calls, a few SMS and templates.
insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모, 차량번호, 톤수, 활동상태) values
 ('0316527780', '주선사', '(주)한빛물산', '장우진', '평택항 상차 담당', '', '', ''),
 ('0328154420', '주선사', '대성산업(주)', '김민수', '', '', '', ''),
 ('0313560912', '주선사', '우리식품', '박지현', '냉장 화물', '', '', ''),
 ('01047281155', '차량', '경기85바2214', '이상철', '윙바디', '경기85바2214', '11톤', '운행중'),
 ('01093302871', '차량', '서울90사4127', '최동훈', '', '서울90사4127', '5톤', '대기');

-- Today's calls and messages lie between midnight and the moment the demo is made (the share of the
-- day gone by given for each), so that none reads later than the clock; yesterday's at a fixed time.
insert into cid번호리스트 (일련번호, 수신시각, 발신번호, 수신번호, 결과, 업체명, 담당자, 메모)
select 'DEMO-' || to_char(current_date - d, 'yyyymmdd') || '-' || n,
       to_char(case when d = 0 then current_date + (localtimestamp - current_date) * share
                    else current_date - d + t::time end, 'yyyy-mm-dd hh24:mi'),
       num, '0226617300', done, company, person, memo
from (values
  (0, 1, 0.30, null, '0316527780', 1, '(주)한빛물산', '장우진', '내일 평택항 2대 요청'),
  (0, 2, 0.42, null, '01047281155', 0, '경기85바2214', '이상철', '하차 완료 보고'),
  (0, 3, 0.55, null, '0328154420', 0, '대성산업(주)', '김민수', '운임 문의'),
  (0, 4, 0.68, null, '0313560912', 1, '우리식품', '박지현', '냉장차 1대 배차'),
  (0, 5, 0.80, null, '01093302871', 0, '서울90사4127', '최동훈', ''),
  (0, 6, 0.90, null, '0316527780', 0, '(주)한빛물산', '장우진', '세금계산서 재발행'),
  (1, 1, null, '16:40', '0328154420', 1, '대성산업(주)', '김민수', '철판 3톤 상차 확정')
) as c(d, n, share, t, num, done, company, person, memo);

insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과)
select 'DEMO-SMS-' || n, to_char(current_date + (localtimestamp - current_date) * share, 'yyyy-mm-dd hh24:mi'),
       kind, '0226617300', num, body, result
from (values
  (1, 0.33, '발신', '01047281155', '평택항 3번 게이트 07시 상차입니다.', '발신'),
  (2, 0.34, '발신', '01093302871', '평택항 3번 게이트 07시 상차입니다.', '실패'),
  (3, 0.45, '수신', '01047281155', '상차 완료했습니다.', null)
) as s(n, share, kind, num, body, result);

insert into 문자서식함 (문자내용) values
 ('배차 완료되었습니다. 차량번호를 확인해 주세요.'),
 ('상차지 도착 후 연락 부탁드립니다.'),
 ('운임은 하차 확인 후 익월 10일 지급됩니다.');
