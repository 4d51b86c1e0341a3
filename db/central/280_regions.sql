-- Each company's own loading and unloading regions (DONG stored without blanks), and the regions a
-- company sees: the built-in ones of 우편주소 (COMPID empty), then its own.
create table 발지착지사용자 (
    일련번호  bigint generated always as identity primary key,
    COMPID    citext not null,
    SIDO      text not null,
    GUGUN     text not null default '',
    DONG      text not null default '',
    unique (COMPID, SIDO, GUGUN, DONG)
);

create view vw_발지착지정보 as
    select ''::citext as COMPID, SIDO, GUGUN, DONG,
           btrim(regexp_replace(case when SIDO = '서울' then '서울특별시' else SIDO end || ' ' || GUGUN || ' ' || DONG,
                                ' +', ' ', 'g')) as 검색어,
           0 as 정렬순서
      from 우편주소
     where 삭제가능 = 0
    union all
    select COMPID, SIDO, GUGUN, DONG,
           btrim(regexp_replace(case when SIDO = '서울' then '서울특별시' else SIDO end || ' ' || GUGUN || ' ' || DONG,
                                ' +', ' ', 'g')),
           1
      from 발지착지사용자;
