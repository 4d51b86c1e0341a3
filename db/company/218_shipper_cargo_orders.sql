-- The client's recent cargo orders as the shipper order entry reads them: its pick of a client
-- takes the newest row (greatest 일련번호) of that client and reads 인수 (1: the receipt is the
-- payment) to preset the payment kind.
create table 화물오더 (
    일련번호  bigint generated always as identity primary key,
    거래처명  text not null default '',
    인수      integer not null default 0,
    등록일시  timestamp not null default localtimestamp
);
create index 화물오더_거래처 on 화물오더 (거래처명, 일련번호);
