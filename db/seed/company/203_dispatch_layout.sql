-- Demo company: the day grid's column layout of the dispatch report, kept under a user of its own
-- so that every user who has none sees it.
insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values
 ('기본', '배차일보', '배차일보',
  '1,2,3,4,5,6,8,9,12,13,14,15,16,17,18,23,24,19,',
  '1100,1500,1400,1400,1500,1500,800,900,1200,700,1400,1100,1100,1000,900,1100,1100,800,')
on conflict do nothing;
