-- Dispatch daily report: dispatches, the day memo and the lookup tables the dispatch save keeps.

-- One dispatch: a freight job with its sales side (매출처) and purchase side (매입처 or 차량번호).
-- 일련번호 is "yyyymmdd-nnnn", or the 32-digit staging key while a new dispatch is being numbered.
create table 배차일보 (
    일련번호      varchar(32) primary key,
    날짜          text not null default '',
    매출처        text not null default '',
    매입처        text not null default '',
    차량번호      text not null default '',
    차량여부      integer default 0,
    상차지        text not null default '',
    하차지        text not null default '',
    차량톤수      text not null default '',
    차종          text not null default '',
    중량          text not null default '',
    품목          text not null default '',
    비고          text not null default '',
    차량연락처    text not null default '',
    매출금액      numeric(18, 2) not null default 0,
    매입금액      numeric(18, 2) not null default 0,
    매출부가세    numeric(18, 2) default 0,
    매입부가세    numeric(18, 2) default 0,
    착불금        numeric(18, 2) not null default 0,
    수수료        numeric(18, 2) not null default 0,
    보관료        numeric(18, 2) not null default 0,
    입력자        text,
    입금일        text,
    출금일        text,
    입금액        numeric(18, 2),
    출금액        numeric(18, 2),
    예금주        text,
    예금주2       text,
    인수증        text not null default '',
    메모          text,
    완결여부      integer default 0,
    길이          text,
    입금일련번호  bigint,
    출금일련번호  bigint,
    실적신고      integer,
    작성자        text,
    작성시각      timestamp,
    수정자        text,
    수정시각      timestamp,
    은행명        text,
    계좌번호      text,
    상차일자      text,
    하차일자      text,
    연동번호      text,
    결제일        text
);
create index 배차일보_날짜 on 배차일보 (날짜, 일련번호);
create index 배차일보_매출처 on 배차일보 (매출처, 날짜);
create index 배차일보_매입처 on 배차일보 (매입처, 날짜);
create index 배차일보_차량번호 on 배차일보 (차량번호, 날짜);
create index 배차일보_연동번호 on 배차일보 (연동번호) where 연동번호 is not null;
create index 배차일보_입금일련번호 on 배차일보 (입금일련번호) where 입금일련번호 is not null;
create index 배차일보_출금일련번호 on 배차일보 (출금일련번호) where 출금일련번호 is not null;

-- The memo of one day ("yyyy-mm-dd"), shown beside the day's dispatches.
create table 하루메모 (
    날짜  text primary key,
    메모  text
);

-- Last agreed prices of a route (client, loading place, unloading place, item);
-- the row with the greatest 일련번호 of a route is the latest.
create table 단가표 (
    일련번호  bigint generated always as identity primary key,
    거래처명  text not null default '',
    상차지    text not null default '',
    하차지    text not null default '',
    품목      text not null default '',
    매출금액  numeric(18, 2),
    매입금액  numeric(18, 2)
);
create index 단가표_노선 on 단가표 (거래처명, 상차지, 하차지, 품목, 일련번호);

-- Names the type-ahead lists offer: 구분 1 loading place, 2 unloading place, 3 item.
create table 발지착지품목 (
    구분      integer not null,
    명칭      text not null,
    거래처명  text
);
create index 발지착지품목_명칭 on 발지착지품목 (구분, 명칭);
