-- Dispatch entries of board cargo; number holds the dispatch voucher of the cargo.
create table maincar_tbl (
    idx         bigint generated always as identity primary key,
    number      text not null default '',
    날짜        text,
    등록일시    timestamp not null default localtimestamp
);
create index maincar_tbl_number on maincar_tbl (number);
