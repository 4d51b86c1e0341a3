-- Withdrawal requests from a virtual account to a bank account over the bank relay.
--
-- A request is recorded before its message is sent, under a token the program makes once per
-- confirmation, so a statement run again after a lost connection finds the same request. States:
--   sending   recorded, message being sent or its reply awaited
--   notsent   the relay could not be reached: nothing left the program
--   unknown   sent, but no reply was read (time-out, connection closed): settled outside the program
--   done      the relay answered "0000"; the vacs_transfer row is written
--   refused   the relay answered another code
-- "sending" and "unknown" requests hold their amount plus the fee against the balance.
create table vacs_출금요청 (
    idx         bigint generated always as identity primary key,
    요청토큰    text not null unique,
    iacct_from  text not null,
    user_num    text not null,
    tr_il       text not null,
    tr_si       text not null,
    은행코드    text not null,
    계좌번호    text not null,
    예금주      text not null,
    보내는분    text not null,
    금액        numeric(13,0) not null check (금액 > 0),
    휴대전화    text not null default '',
    상태        text not null default 'sending'
                check (상태 in ('sending', 'notsent', 'unknown', 'done', 'refused')),
    응답코드    text,
    요청시각    timestamp not null default localtimestamp,
    처리시각    timestamp
);
create index vacs_출금요청_계좌 on vacs_출금요청 (iacct_from, 상태);

-- The transfer fee taken from the virtual account with every withdrawal.
create function vacs_이체수수료() returns numeric language sql immutable as $$ select 350::numeric $$;

-- What can still be withdrawn: the balance less the requests not yet settled, with their fees.
create function usp_출금가능잔액(p_account text) returns table (잔액 numeric)
language sql stable as $$
    select (select b.잔액 from usp_가상계좌잔액(p_account) b)
         - coalesce((select sum(r.금액 + vacs_이체수수료()) from vacs_출금요청 r
                      where r.iacct_from = p_account and r.상태 in ('sending', 'unknown')), 0)
$$;

-- Records a withdrawal request and draws its serial, or finds the request made under the token.
-- 결과: "OK" (the request row follows), "MINIMUM" (less than 1,250 left), "EXCEEDS" (amount plus fee
-- above what is left); balance checks run here, under the account's lock.
create function usp_출금요청(p_token text, p_account text, p_amount numeric, p_bank_code text,
                             p_account_no text, p_holder text, p_sender text, p_mobile text,
                             p_il text, p_si text)
returns table (결과 text, 요청번호 bigint, user_num text, tr_il text, tr_si text, 은행코드 text,
               계좌번호 text, 예금주 text, 보내는분 text, 금액 numeric, 휴대전화 text, 상태 text, 잔액 numeric)
language plpgsql volatile as $$
declare
    v_row vacs_출금요청%rowtype;
    v_balance numeric;
    v_serial text;
begin
    if coalesce(p_token, '') = '' or coalesce(p_account, '') = '' then
        raise exception '출금 요청 정보가 올바르지 않습니다.' using errcode = '22023';
    end if;
    if p_amount is null or p_amount <= 0 or p_amount <> trunc(p_amount) or p_amount > 9999999999999 then
        raise exception '출금액이 올바르지 않습니다.' using errcode = '22003';
    end if;
    -- lock class: withdrawals; key: the account
    perform pg_advisory_xact_lock(1209, hashtext(p_account));
    select * into v_row from vacs_출금요청 r where r.요청토큰 = p_token;
    if not found then
        select b.잔액 into v_balance from usp_출금가능잔액(p_account) b;
        if v_balance < 1250 then
            return query select 'MINIMUM'::text, null::bigint, null::text, null::text, null::text, null::text,
                                null::text, null::text, null::text, null::numeric, null::text, null::text, v_balance;
            return;
        end if;
        if p_amount + vacs_이체수수료() > v_balance then
            return query select 'EXCEEDS'::text, null::bigint, null::text, null::text, null::text, null::text,
                                null::text, null::text, null::text, null::numeric, null::text, null::text, v_balance;
            return;
        end if;
        update vacs_usernum u
           set user_num = lpad(((u.user_num::bigint + 1) % 10000000)::text, 7, '0')
         where u.id = 1
        returning u.user_num into v_serial;
        if v_serial is null then
            raise exception '이체 일련번호를 만들 수 없습니다.' using errcode = 'P0002';
        end if;
        insert into vacs_출금요청 (요청토큰, iacct_from, user_num, tr_il, tr_si, 은행코드, 계좌번호, 예금주,
                                  보내는분, 금액, 휴대전화)
        values (p_token, p_account, v_serial, p_il, p_si, p_bank_code, p_account_no, p_holder,
                p_sender, p_amount, coalesce(p_mobile, ''))
        returning * into v_row;
    end if;
    select b.잔액 into v_balance from usp_출금가능잔액(p_account) b;
    return query select 'OK'::text, v_row.idx, v_row.user_num, v_row.tr_il, v_row.tr_si, v_row.은행코드,
                        v_row.계좌번호, v_row.예금주, v_row.보내는분, v_row.금액, v_row.휴대전화, v_row.상태, v_balance;
end;
$$;

-- Records the relay's reply code once: "0000" writes the transfer row and marks the request done,
-- another code marks it refused. A request already settled keeps its state and gains no row.
-- 상태: the request's state afterwards; 기록: 1 when this call wrote the transfer row.
create function usp_출금결과(p_request bigint, p_code text)
returns table (상태 text, 기록 integer)
language plpgsql volatile as $$
declare
    v_row vacs_출금요청%rowtype;
begin
    select * into v_row from vacs_출금요청 r where r.idx = p_request for update;
    if not found then
        raise exception '출금 요청이 없습니다.' using errcode = 'P0002';
    end if;
    if v_row.상태 in ('done', 'refused', 'notsent') then
        return query select v_row.상태, 0;
        return;
    end if;
    if p_code = '0000' then
        insert into vacs_transfer (tr_il, tr_si, v_start, v_end, gubun, user_num, iacct_from, iacct_to, tr_amt, cont)
        values (v_row.tr_il, v_row.tr_si, '', '', '계좌이체', v_row.user_num, v_row.iacct_from, null,
                v_row.금액 + vacs_이체수수료(),
                '계좌이체요청 출금[' || btrim(v_row.예금주) || ',' || btrim(v_row.계좌번호) || '] 접수창에서 출금');
        update vacs_출금요청 r set 상태 = 'done', 응답코드 = p_code, 처리시각 = localtimestamp where r.idx = p_request;
        return query select 'done'::text, 1;
    else
        update vacs_출금요청 r set 상태 = 'refused', 응답코드 = p_code, 처리시각 = localtimestamp where r.idx = p_request;
        return query select 'refused'::text, 0;
    end if;
end;
$$;

-- Marks a request still "sending" as "notsent" or "unknown"; a settled request stays as it is.
create function usp_출금미결(p_request bigint, p_state text)
returns table (상태 text)
language plpgsql volatile as $$
begin
    if p_state not in ('notsent', 'unknown') then
        raise exception '출금 요청 상태가 올바르지 않습니다.' using errcode = '22023';
    end if;
    update vacs_출금요청 r set 상태 = p_state, 처리시각 = localtimestamp
     where r.idx = p_request and r.상태 = 'sending';
    return query select r.상태 from vacs_출금요청 r where r.idx = p_request;
end;
$$;
