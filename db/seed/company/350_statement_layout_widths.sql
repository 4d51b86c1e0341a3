-- Demo company: the default statement layout's columns fit the printed statement's table (18.7 cm
-- from its left column edge, 10,600 twips); the first widths were a screen's and ran 4 cm past it.

update 출력폼
   set 길이배열 = '900,1300,1300,800,800,1100,700,950,1100,900,700,'
 where 사용자 = '기본' and 구분 = '거래명세서' and 제목 = '기본출력폼'
   and 길이배열 = '1200,1700,1700,900,900,1300,700,1300,1200,1100,1000,';
