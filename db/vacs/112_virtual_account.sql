-- Virtual-account movements at the bank relay and the serial of transfer requests.

-- One movement of money between virtual accounts, or a withdrawal to a bank account (iacct_to
-- empty). tr_il is "yyyymmdd", tr_si "hhmmss"; 일련번호 is the board order the movement pays for.
create table vacs_transfer (
    idx         bigint generated always as identity primary key,
    tr_il       text not null,
    tr_si       text not null default '',
    iacct_from  text,
    iacct_to    text,
    tr_amt      numeric(18,2) not null default 0,
    gubun       text,
    user_num    text,
    v_start     text,
    v_end       text,
    v_info      text,
    vMoney      numeric(18,2),
    susumoney   numeric(18,2),
    carno       text,
    cont        text,
    일련번호    text
);
create index vacs_transfer_from on vacs_transfer (iacct_from, tr_il, tr_si);
create index vacs_transfer_to on vacs_transfer (iacct_to, tr_il, tr_si);
create index vacs_transfer_order on vacs_transfer (일련번호);
create index vacs_transfer_user_num on vacs_transfer (user_num);

-- The last transfer serial drawn, as 7 digits; the table holds exactly one row.
create table vacs_usernum (
    id        integer primary key default 1 check (id = 1),
    user_num  text not null default '0000000'
);
insert into vacs_usernum (id, user_num) values (1, '0000000');

-- The movements as the virtual-account window and the balance read them.
create view 뷰_거래내역 as
    select idx, tr_il, tr_si, iacct_from, iacct_to, tr_amt, gubun, user_num,
           v_start, v_end, v_info, vMoney, susumoney, carno, cont, 일련번호
      from vacs_transfer;
