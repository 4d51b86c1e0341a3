-- Demo company: the default column layout of the transaction statement ("기본출력폼"), kept under a
-- user of its own so that every user who has none sees it.

insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values
 ('기본', '거래명세서', '기본출력폼',
  '1,5,6,8,9,12,10,13,15,17,20,',
  '1200,1700,1700,900,900,1300,700,1300,1200,1100,1000,');
