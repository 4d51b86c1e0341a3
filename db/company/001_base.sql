-- Company database E_COMP_<name>: the broker's own books.
create extension if not exists citext;

-- The company's business profiles; 기본사용자 = 1 marks the default one.
create table 주선사정보 (
    일련번호        bigint generated always as identity primary key,
    사용자상호      text default '',
    전화번호        text default '',
    팩스번호        text default '',
    휴대폰번호      text default '',
    법인번호        text default '',
    사업자번호      text default '',
    사업자명        text default '',
    대표자명        text default '',
    업태            text default '',
    종목            text default '',
    사업장우편번호  text default '',
    주소1           text default '',
    이메일주소      text default '',
    우편물우편번호  text default '',
    주소동          text default '',
    기본사용자      integer not null default 0,
    우편번호        text default '',
    주소2           text default '',
    주소번          text default '',
    담당자          text default '',
    은행            text default '',
    계좌번호        text default '',
    예금주          text default '',
    가상계좌은행    text default '',
    가상계좌        text default '',
    설치일자        text default ''
);

-- Users; 아이디 compares without regard to case. 비밀번호 holds a salted hash.
create table 로그인 (
    아이디    citext primary key,
    비밀번호  text not null default '',
    사용자명  text not null default '',
    연락처    text default '',
    비고      text default ''
);

-- Per-company options (grid row height and the like).
create table 환경설정 (
    일련번호  bigint generated always as identity primary key,
    표높이    integer not null default 18
);

-- Client ledger: 날짜 as "yyyy-mm-dd" text; "1900-01-01" holds the opening balance.
create table 거래처원장 (
    일련번호  bigint generated always as identity primary key,
    날짜      text not null,
    거래처명  text not null,
    적요      text default '',
    차변      numeric(18, 2) not null default 0,
    대변      numeric(18, 2) not null default 0
);
create index 거래처원장_거래처 on 거래처원장 (거래처명, 날짜);

-- Company titles T1..T10 used on printed forms.
create table 주선사타이틀 (
    T1 text, T2 text, T3 text, T4 text, T5 text, T6 text, T7 text, T8 text, T9 text, T10 text
);
