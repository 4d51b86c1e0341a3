-- Demo company: the transport histories' default layouts hold a mobile number (차량전화) and the
-- longest demo account number (계좌번호) whole; the first widths were a few pixels short of them.
-- Layouts a user has changed since are left as they are.

update 출력폼
   set 길이배열 = '1100,1600,1400,1300,1500,1500,700,800,1200,900,1500,1100,1100,900,1100,1100,800,'
 where 사용자 = '기본' and 구분 = '운송현황' and 제목 = '기본출력폼'
   and 길이배열 = '1100,1600,1400,1300,1500,1500,700,800,1200,900,1300,1100,1100,900,1100,1100,800,';

update 출력폼
   set 길이배열 = '1100,1300,1600,1500,1500,700,800,1200,1500,1100,900,1100,'
 where 사용자 = '기본' and 구분 = '차량운송내역' and 제목 = '기본출력폼'
   and 길이배열 = '1100,1300,1600,1500,1500,700,800,1200,1300,1100,900,1100,';

update 출력폼
   set 길이배열 = '1100,900,1500,1600,1500,1500,700,800,1100,1000,1800,1000,1100,'
 where 사용자 = '기본' and 구분 = '기타운송내역' and 제목 = '기본출력폼'
   and 길이배열 = '1100,900,1300,1600,1500,1500,700,800,1100,1000,1500,1000,1100,';
