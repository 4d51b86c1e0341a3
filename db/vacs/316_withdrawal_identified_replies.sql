-- A relay reply kept for later settles only the request it names, and "F014" leaves a request open.
--
-- "F014 응답코드 오류" says the centre found the reply-code field wrong; it does not say the transfer
-- was not made, so it leaves the request open like any other code that is not a definite refusal.
create or replace function vacs_이체거절(p_code text) returns boolean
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
        -- format errors of the message (F014, a wrong reply-code field, is no refusal)
        'F001', 'F002', 'F003', 'F004', 'F005', 'F006', 'F007', 'F008', 'F009', 'F010', 'F011', 'F012',
        'F013', 'F015', 'F016', 'F017', 'F018', 'F019', 'F020', 'F024', 'F025', 'F026', 'F027',
        'F030', 'F037'])
$$;

-- Records a relay reply on the request that matches everything the reply was sent for: the
-- request's token, serial, date, time, amount, virtual account and target account. A relay
-- database restored from a backup may number its requests anew; the row number alone names
-- nothing. 상태 "nomatch" (and nothing written) when no request matches; otherwise as
-- usp_출금결과, with 이전응답코드 the code the request held before.
create function usp_출금응답기록(p_token text, p_serial text, p_il text, p_si text, p_amount numeric,
                                 p_from text, p_account text, p_code text)
returns table (상태 text, 기록 integer, 이전상태 text, 이전응답코드 text)
language plpgsql volatile as $$
declare
    v_row vacs_출금요청%rowtype;
    v_result record;
begin
    select * into v_row from vacs_출금요청 r
     where r.요청토큰 = p_token and r.user_num = p_serial and r.tr_il = p_il and r.tr_si = p_si
       and r.금액 = p_amount and btrim(r.iacct_from) = btrim(p_from) and btrim(r.계좌번호) = btrim(p_account)
     for update;
    if not found or coalesce(p_token, '') = '' then
        return query select 'nomatch'::text, 0, null::text, null::text;
        return;
    end if;
    select * into v_result from usp_출금결과(v_row.idx, p_code);
    return query select v_result.상태, v_result.기록, v_result.이전상태, v_row.응답코드;
end;
$$;
