-- Notices of the maker to its customer companies, and the companies' read marks.
create table NOTICE_PRIVATE (
    INO       bigint generated always as identity primary key,
    SENDERID  text not null default 'BRENMOOR',
    EDAY      text not null default '',
    EDAY2     text not null default '',
    TITLE     text default '',
    CONT      text default '',
    SHOW      integer not null default 1
);
create view vw_notice_private as
    select INO, SENDERID, EDAY, EDAY2, TITLE, CONT, SHOW from NOTICE_PRIVATE;

-- One row per notice marked read by one company (no uniqueness, as the program only inserts).
create table NOTICE_PRIVATE_READ (
    PHONEID  citext not null,
    INO      bigint not null
);
create index notice_private_read_ino on NOTICE_PRIVATE_READ (INO, PHONEID);
