-- Captions of the order fields: T<n> holds the company's title of field n (1 to 25).
alter table 주선사타이틀
    add column if not exists T11 text, add column if not exists T12 text,
    add column if not exists T13 text, add column if not exists T14 text,
    add column if not exists T15 text, add column if not exists T16 text,
    add column if not exists T17 text, add column if not exists T18 text,
    add column if not exists T19 text, add column if not exists T20 text,
    add column if not exists T21 text, add column if not exists T22 text,
    add column if not exists T23 text, add column if not exists T24 text,
    add column if not exists T25 text;
