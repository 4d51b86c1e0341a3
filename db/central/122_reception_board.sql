-- The central freight board that order reception posts to, and the vehicle pick lists.

-- One posted order. 일련번호 is the posting machine's staging key until the numbering gives the
-- row its number. 연동회사아이디 and 연동오더번호 name the company and the reception order the row
-- was posted from, so that a post whose write-back failed is found again instead of posted twice.
create table 화물정보 (
    일련번호            text primary key,
    작성회사아이디      citext,
    작성회사명          text,
    작성아이디          citext,
    작성회사연락처      text,
    주선사아이디        citext,
    주선사명            text,
    상차권역            text,
    상차지              text,
    하차권역            text,
    하차지              text,
    상차요청일시        text,
    하차요청일시        text,
    차량톤수            text,
    차종                text,
    품목                text,
    중량                text,
    적재구분            integer,
    상하차방법          text,
    화물정보1           text,
    화물정보2           text,
    운임구분            integer,
    후불                numeric(18,2),
    착불                numeric(18,2),
    수수료              numeric(18,2),
    수신번호            text,
    수신자명            text,
    입력자명            text,
    입력자전화번호      text,
    기록시간            timestamp not null default localtimestamp,
    수정자명            text,
    수정일시            timestamp,
    배차차량번호        text,
    연동회사아이디      citext,
    연동오더번호        text
);
create unique index 화물정보_연동 on 화물정보 (연동회사아이디, 연동오더번호);
create index 화물정보_작성회사_기록 on 화물정보 (작성회사아이디, 기록시간);

-- Vehicle kinds of the pick lists, in 번호 order.
create table 물류차종 (
    번호  integer primary key,
    차종  text not null
);
insert into 물류차종 (번호, 차종) values
    (1, '카고'), (2, '윙바디'), (3, '카/윙'), (4, '플러스'), (5, '플윙카'), (6, '탑차'), (7, '호루');

-- Tonnages of the pick lists, in 번호 order; 1 is "all kinds", which the member window leaves out.
create table 물류톤수 (
    번호  integer primary key,
    톤수  text not null
);
insert into 물류톤수 (번호, 톤수) values
    (1, '전차종'), (2, '다마스'), (3, '라보'), (4, '1t'), (5, '1.5t'), (6, '2.5t'), (7, '3.5t'),
    (8, '5t'), (9, '5t축'), (10, '11t'), (11, '18t'), (12, '25t');
