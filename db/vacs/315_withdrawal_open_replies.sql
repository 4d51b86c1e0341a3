-- A relay reply settles a withdrawal request only when it is definite.
--
-- "0000" says the transfer was carried out; the codes of vacs_이체거절() say it certainly was not
-- (account, holder, amount, limit, format, permission, service hours). Every other code, an unlisted
-- one included, leaves the request open ("unknown") with the code noted: the amount stays held
-- and the request is settled by a later reply, the account's movements or a user with the right.
-- "0000" settles any request not yet done, also one a user had settled as not sent: the movement is
-- written once.

-- The reply codes that certainly mean nothing was transferred. This list is the one place that
-- decides it.
create function vacs_이체거절(p_code text) returns boolean
language sql immutable as $$
    select coalesce(p_code, '') = any (array[
        -- handling institution, relay centre or bank not open for business, or not taking part
        'V112', 'V113', 'V122', 'V123', 'V142', 'V143', 'V150', 'V151', 'V210',
        -- codes of the request itself
        'V303', 'V304', 'V305', 'V308', 'V310', 'V312',
        -- the receiving account: missing, closed, restricted, name or amount wrong, limits
        'V401', 'V402', 'V403', 'V404', 'V405', 'V406', 'V407', 'V408', 'V409', 'V410', 'V411', 'V412',
        'V413', 'V415', 'V416', 'V417', 'V418', 'V419', 'V420', 'V451', 'V503', 'V683',
        'V712', 'V713', 'V715', 'V776', 'V777', 'V779', 'V780', 'V785', 'V786', 'V788',
        'V797', 'V798', 'V799', 'V816', 'V817', 'V818', 'V819', 'V820', 'V821', 'V901', 'V910', 'V999',
        -- no right to transfer
        'NAUT',
        -- format errors of the message
        'F001', 'F002', 'F003', 'F004', 'F005', 'F006', 'F007', 'F008', 'F009', 'F010', 'F011', 'F012',
        'F013', 'F014', 'F015', 'F016', 'F017', 'F018', 'F019', 'F020', 'F024', 'F025', 'F026', 'F027',
        'F030', 'F037'])
$$;

-- Records a relay reply on a request. 상태: the request's state afterwards ("unknown" for a reply
-- that leaves it open); 기록: 1 when this call settled the request; 이전상태: its state before.
drop function usp_출금결과(bigint, text);
create function usp_출금결과(p_request bigint, p_code text)
returns table (상태 text, 기록 integer, 이전상태 text)
language plpgsql volatile as $$
declare
    v_row vacs_출금요청%rowtype;
    v_how text;
begin
    select * into v_row from vacs_출금요청 r where r.idx = p_request for update;
    if not found then
        raise exception '출금 요청이 없습니다.' using errcode = 'P0002';
    end if;
    v_how := case when v_row.상태 = 'sending' then '응답' else '늦은응답' end;
    if p_code = '0000' then
        if v_row.상태 = 'done' then
            return query select v_row.상태, 0, v_row.상태;
            return;
        end if;
        -- the relay centre may have logged the movement under the serial already
        if not exists (select 1 from vacs_transfer t
                        where t.iacct_from = v_row.iacct_from and t.user_num = v_row.user_num
                          and t.gubun = '계좌이체' and t.tr_amt = v_row.금액 + vacs_이체수수료()
                          and t.tr_il >= v_row.tr_il) then
            perform vacs_출금기록(p_request);
        end if;
        update vacs_출금요청 r set 상태 = 'done', 응답코드 = p_code, 확인방법 = v_how, 처리시각 = localtimestamp
         where r.idx = p_request;
        return query select 'done'::text, 1, v_row.상태;
        return;
    end if;
    if v_row.상태 not in ('sending', 'unknown') then
        return query select v_row.상태, 0, v_row.상태;
        return;
    end if;
    if vacs_이체거절(p_code) then
        update vacs_출금요청 r set 상태 = 'refused', 응답코드 = p_code, 확인방법 = v_how, 처리시각 = localtimestamp
         where r.idx = p_request;
        return query select 'refused'::text, 1, v_row.상태;
        return;
    end if;
    update vacs_출금요청 r set 상태 = 'unknown', 응답코드 = p_code, 처리시각 = localtimestamp where r.idx = p_request;
    return query select 'unknown'::text, 0, v_row.상태;
end;
$$;

-- The account's open requests, oldest first, with the last reply code that left each open.
drop function usp_출금미결목록(text);
create function usp_출금미결목록(p_account text)
returns table (요청번호 bigint, 요청구분 text, tr_il text, tr_si text, 예금주 text, 계좌번호 text, 금액 numeric,
               상태 text, 응답코드 text)
language plpgsql volatile as $$
begin
    perform pg_advisory_xact_lock(1209, hashtext(p_account));
    perform vacs_출금미결정리(p_account);
    return query select r.idx, r.요청구분, r.tr_il, r.tr_si, r.예금주, r.계좌번호, r.금액, r.상태, r.응답코드
                   from vacs_출금요청 r
                  where r.iacct_from = p_account and r.상태 in ('sending', 'unknown')
                  order by r.idx;
end;
$$;
