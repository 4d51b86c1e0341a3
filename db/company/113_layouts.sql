-- One saved column layout of one list grid for one user: the field numbers of the columns
-- (순서배열) and their widths in twips (길이배열), each entry followed by ",".
-- 구분 names the grid ("배차일보", "운송현황", "거래처운송내역", "차량운송내역",
-- "주선사운송내역", "기타운송내역", "거래명세서").
create table 출력폼 (
    사용자    citext not null,
    구분      text not null,
    제목      text not null,
    순서배열  text default '',
    길이배열  text default '',
    primary key (사용자, 구분, 제목)
);
-- Title lists of a grid across all users.
create index 출력폼_구분 on 출력폼 (구분, 제목);
