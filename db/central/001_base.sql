-- Central database Z_IVERIDIZOV: companies, telephony keys, post codes.
create extension if not exists citext;

-- One row per company (회사아이디 compares without regard to case).
create table 거래처 (
    일련번호        bigint generated always as identity primary key,
    회사아이디      citext not null unique,
    인증번호        text not null default '',
    거래처명        text not null default '',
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
    주소2           text default '',
    주소동          text default '',
    주소번          text default '',
    이메일주소      text default '',
    우편물우편번호  text default '',
    담당자명        text default '',
    은행            text default '',
    계좌번호        text default '',
    예금주          text default '',
    가상계좌은행    text default '',
    가상계좌        text default '',
    설치일자        text default '',
    디비주소        text default '',
    디비명          text default '',
    디비아이디      text default '',
    디비비밀번호    text default '',
    바로빌사업자    text default '',
    바로빌아이디    text default '',
    바로빌비밀번호  text default ''
);

-- Keys of the telephony control; the first row in use is taken.
create table 올레인증키 (
    일련번호  bigint generated always as identity primary key,
    인증키    text not null default '',
    플래그    text not null default '',
    사용여부  integer not null default 0
);

create table 우편번호 (
    SEQ      bigint primary key,
    ZIPCODE  text not null default '',
    SIDO     text,
    GUGUN    text,
    DONG     text,
    RI       text,
    BLDG     text,
    BUNJI    text
);
create index 우편번호_zipcode on 우편번호 (ZIPCODE);
