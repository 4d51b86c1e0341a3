-- Settling withdrawal requests whose outcome is not known.
--
-- While a request of an account is "sending" or "unknown" no new request of that account is
-- recorded. An open request is settled, and never sent again:
--   응답       the relay's reply while the program waited
--   늦은응답   the relay's reply read after the wait had ended ("unknown")
--   거래내역   a movement of the account under the request's serial (written by the relay centre)
--   사용자     a user with the payment right, after checking at the bank: "sent" writes the movement,
--              "not sent" releases what the request held
-- A "sending" request older than vacs_전송한도() was left by a program that ended while it waited;
-- it is "unknown" from then on.
alter table vacs_출금요청 add column 요청구분 text not null default '출금'
    check (요청구분 in ('출금', '적립금이체'));
alter table vacs_출금요청 add column 확인방법 text check (확인방법 in ('응답', '늦은응답', '거래내역', '사용자'));
alter table vacs_출금요청 add column 확인자 text;

create function vacs_전송한도() returns interval language sql immutable as $$ select interval '10 minutes' $$;

-- The movement of a request the relay carried out.
create function vacs_출금기록(p_request bigint) returns void
language sql volatile as $$
    insert into vacs_transfer (tr_il, tr_si, v_start, v_end, gubun, user_num, iacct_from, iacct_to, tr_amt, cont)
    select r.tr_il, r.tr_si, '', '', '계좌이체', r.user_num, r.iacct_from, null, r.금액 + vacs_이체수수료(),
           '계좌이체요청 출금[' || btrim(r.예금주) || ',' || btrim(r.계좌번호) || '] 접수창에서 출금'
      from vacs_출금요청 r where r.idx = p_request
$$;

-- Settles what can be settled without a user: stale "sending" becomes "unknown"; an open request
-- whose movement the account already shows is "done".
create function vacs_출금미결정리(p_account text) returns void
language sql volatile as $$
    update vacs_출금요청 r set 상태 = 'unknown', 처리시각 = localtimestamp
     where r.iacct_from = p_account and r.상태 = 'sending' and r.요청시각 < localtimestamp - vacs_전송한도();
    update vacs_출금요청 r set 상태 = 'done', 확인방법 = '거래내역', 처리시각 = localtimestamp
     where r.iacct_from = p_account and r.상태 in ('sending', 'unknown')
       and exists (select 1 from vacs_transfer t
                    where t.iacct_from = r.iacct_from and t.user_num = r.user_num and t.gubun = '계좌이체'
                      and t.tr_amt = r.금액 + vacs_이체수수료() and t.tr_il >= r.tr_il);
$$;

-- The account's open requests, oldest first, after settling what the movements show.
create function usp_출금미결목록(p_account text)
returns table (요청번호 bigint, 요청구분 text, tr_il text, tr_si text, 예금주 text, 계좌번호 text, 금액 numeric,
               상태 text)
language plpgsql volatile as $$
begin
    perform pg_advisory_xact_lock(1209, hashtext(p_account));
    perform vacs_출금미결정리(p_account);
    return query select r.idx, r.요청구분, r.tr_il, r.tr_si, r.예금주, r.계좌번호, r.금액, r.상태
                   from vacs_출금요청 r
                  where r.iacct_from = p_account and r.상태 in ('sending', 'unknown')
                  order by r.idx;
end;
$$;

-- A new request: refused with 결과 "PENDING" and the open request (요청번호, tr_il, tr_si, 금액, 상태)
-- while the account has one; otherwise as before.
drop function usp_출금요청(text, text, numeric, text, text, text, text, text, text, text);
create function usp_출금요청(p_token text, p_account text, p_amount numeric, p_bank_code text,
                             p_account_no text, p_holder text, p_sender text, p_mobile text,
                             p_il text, p_si text, p_kind text default '출금')
returns table (결과 text, 요청번호 bigint, user_num text, tr_il text, tr_si text, 은행코드 text,
               계좌번호 text, 예금주 text, 보내는분 text, 금액 numeric, 휴대전화 text, 상태 text, 잔액 numeric,
               요청구분 text)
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
        perform vacs_출금미결정리(p_account);
        select * into v_row from vacs_출금요청 r
         where r.iacct_from = p_account and r.상태 in ('sending', 'unknown') order by r.idx limit 1;
        if found then
            return query select 'PENDING'::text, v_row.idx, v_row.user_num, v_row.tr_il, v_row.tr_si, v_row.은행코드,
                                v_row.계좌번호, v_row.예금주, v_row.보내는분, v_row.금액, v_row.휴대전화, v_row.상태,
                                null::numeric, v_row.요청구분;
            return;
        end if;
        select b.잔액 into v_balance from usp_출금가능잔액(p_account) b;
        if v_balance < 1250 then
            return query select 'MINIMUM'::text, null::bigint, null::text, null::text, null::text, null::text,
                                null::text, null::text, null::text, null::numeric, null::text, null::text, v_balance,
                                null::text;
            return;
        end if;
        if p_amount + vacs_이체수수료() > v_balance then
            return query select 'EXCEEDS'::text, null::bigint, null::text, null::text, null::text, null::text,
                                null::text, null::text, null::text, null::numeric, null::text, null::text, v_balance,
                                null::text;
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
                                  보내는분, 금액, 휴대전화, 요청구분)
        values (p_token, p_account, v_serial, p_il, p_si, p_bank_code, p_account_no, p_holder,
                p_sender, p_amount, coalesce(p_mobile, ''), coalesce(p_kind, '출금'))
        returning * into v_row;
    end if;
    select b.잔액 into v_balance from usp_출금가능잔액(p_account) b;
    return query select 'OK'::text, v_row.idx, v_row.user_num, v_row.tr_il, v_row.tr_si, v_row.은행코드,
                        v_row.계좌번호, v_row.예금주, v_row.보내는분, v_row.금액, v_row.휴대전화, v_row.상태, v_balance,
                        v_row.요청구분;
end;
$$;

-- Records the relay's reply code once, on a request still open ("sending", or "unknown" for a reply
-- read late); a settled request keeps its state and gains no row. 기록: 1 when this call wrote the
-- movement.
create or replace function usp_출금결과(p_request bigint, p_code text)
returns table (상태 text, 기록 integer)
language plpgsql volatile as $$
declare
    v_row vacs_출금요청%rowtype;
    v_how text;
begin
    select * into v_row from vacs_출금요청 r where r.idx = p_request for update;
    if not found then
        raise exception '출금 요청이 없습니다.' using errcode = 'P0002';
    end if;
    if v_row.상태 not in ('sending', 'unknown') then
        return query select v_row.상태, 0;
        return;
    end if;
    v_how := case when v_row.상태 = 'unknown' then '늦은응답' else '응답' end;
    if p_code = '0000' then
        perform vacs_출금기록(p_request);
        update vacs_출금요청 r set 상태 = 'done', 응답코드 = p_code, 확인방법 = v_how, 처리시각 = localtimestamp
         where r.idx = p_request;
        return query select 'done'::text, 1;
    else
        update vacs_출금요청 r set 상태 = 'refused', 응답코드 = p_code, 확인방법 = v_how, 처리시각 = localtimestamp
         where r.idx = p_request;
        return query select 'refused'::text, 0;
    end if;
end;
$$;

-- A user's settlement of an "unknown" request after checking at the bank: p_sent true writes the
-- movement ("done"), false releases the held amount ("notsent"). A request still being sent, or
-- settled already, keeps its state; 기록 is 1 when this call settled it.
create function usp_출금확인(p_request bigint, p_sent boolean, p_user text)
returns table (상태 text, 기록 integer)
language plpgsql volatile as $$
declare
    v_row vacs_출금요청%rowtype;
begin
    if p_sent is null or coalesce(p_user, '') = '' then
        raise exception '출금 확인 정보가 올바르지 않습니다.' using errcode = '22023';
    end if;
    select * into v_row from vacs_출금요청 r where r.idx = p_request;
    if not found then
        raise exception '출금 요청이 없습니다.' using errcode = 'P0002';
    end if;
    perform pg_advisory_xact_lock(1209, hashtext(v_row.iacct_from));
    perform vacs_출금미결정리(v_row.iacct_from);
    select * into v_row from vacs_출금요청 r where r.idx = p_request for update;
    if v_row.상태 <> 'unknown' then
        return query select v_row.상태, 0;
        return;
    end if;
    if p_sent then
        perform vacs_출금기록(p_request);
    end if;
    update vacs_출금요청 r
       set 상태 = case when p_sent then 'done' else 'notsent' end, 확인방법 = '사용자', 확인자 = p_user,
           처리시각 = localtimestamp
     where r.idx = p_request;
    return query select case when p_sent then 'done' else 'notsent' end, 1;
end;
$$;
