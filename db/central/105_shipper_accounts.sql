-- Shipper web accounts of the companies' clients, and look-up indexes on the post codes.
create extension if not exists pg_trgm;

-- One web login of a shipper client of one company; the login id is unique over all companies.
create table 화주아이디 (
    회사아이디      citext not null,
    거래처명        text not null,
    화주아이디      citext not null,
    화주비밀번호    text,
    등록일시        timestamp,
    사업자번호      text,
    상차권역        text,
    상차지          text,
    전화번호        text,
    휴대폰          text,
    은행명          text,
    계좌번호        text,
    예금주          text,
    추천인          text,
    포인트사용여부  integer not null default 0,
    primary key (회사아이디, 거래처명, 화주아이디)
);
create unique index 화주아이디_아이디 on 화주아이디 (화주아이디);

-- Post codes are searched by "contains" on the region names and the code itself.
create index 우편번호_sido_trgm on 우편번호 using gin (SIDO gin_trgm_ops);
create index 우편번호_gugun_trgm on 우편번호 using gin (GUGUN gin_trgm_ops);
create index 우편번호_dong_trgm on 우편번호 using gin (DONG gin_trgm_ops);
create index 우편번호_zipcode_trgm on 우편번호 using gin (ZIPCODE gin_trgm_ops);
