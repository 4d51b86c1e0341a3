-- Dispatch numbering, save, change and delete.
--
-- A dispatch number is "yyyymmdd-nnnn": the date and the highest sequence of that date plus one.
-- Every numbering of a date holds a transaction-scoped advisory lock on the date, so two sessions
-- numbering the same date queue behind each other and the second sees the first one's row.

-- The numbers of one date, found by equality whatever the database's collation.
create index 배차일보_번호일자 on 배차일보 (left(일련번호, 9));

-- The next dispatch number of a date ("yyyy-mm-dd"). Holds the date's lock until the calling
-- transaction ends: the caller writes the number in the same transaction.
create function usp_배차번호(p_날짜 text) returns varchar(13)
language plpgsql volatile as $$
declare
    v_일자 text;
    v_순번 integer;
begin
    if p_날짜 is null or p_날짜 !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' then
        raise exception '배차일자가 올바르지 않습니다: %', coalesce(p_날짜, 'NULL') using errcode = '22007';
    end if;
    if to_char(to_date(p_날짜, 'YYYY-MM-DD'), 'YYYY-MM-DD') <> p_날짜 then
        raise exception '배차일자가 올바르지 않습니다: %', p_날짜 using errcode = '22008';
    end if;
    v_일자 := replace(p_날짜, '-', '');
    -- lock class: the dispatch numbers; key: the date as yyyymmdd
    perform pg_advisory_xact_lock(1030, v_일자::integer);
    select coalesce(max(substr(일련번호, 10, 4)::integer), 0) into v_순번
      from 배차일보
     where left(일련번호, 9) = v_일자 || '-'
       and 일련번호 ~ '^[0-9]{8}-[0-9]{4}$';
    if v_순번 >= 9999 then
        raise exception '%의 배차번호가 모두 사용되었습니다.', p_날짜 using errcode = '22003';
    end if;
    return v_일자 || '-' || lpad((v_순번 + 1)::text, 4, '0');
end;
$$;

-- Turns the staging row into a new dispatch under the next number of its date; one row, column
-- txtnumber: the number, or NULL when there is no staging row under the key.
create function usp_배차일보저장(p_임시번호 text) returns table (txtnumber varchar(13))
language plpgsql volatile as $$
declare
    v_날짜 text;
    v_번호 varchar(13);
    v_시도 integer := 0;
begin
    if coalesce(p_임시번호, '') = '' or p_임시번호 ~ '^[0-9]{8}-[0-9]{4}$' then
        raise exception '임시번호가 올바르지 않습니다.' using errcode = '22023';
    end if;
    select 날짜 into v_날짜 from 배차일보 where 일련번호 = p_임시번호 for update;
    if not found then
        txtnumber := null;
        return next;
        return;
    end if;
    loop
        v_시도 := v_시도 + 1;
        v_번호 := usp_배차번호(v_날짜);
        begin
            update 배차일보 set 일련번호 = v_번호 where 일련번호 = p_임시번호;
            exit;
        exception when unique_violation then
            -- a writer that bypassed the lock took the number; the bound keeps this finite
            if v_시도 >= 5 then
                raise exception '배차번호를 정하지 못했습니다: %', v_날짜 using errcode = '40001';
            end if;
        end;
    end loop;
    txtnumber := v_번호;
    return next;
end;
$$;

-- Applies the staging row to an existing dispatch and removes the staging row. The dispatch keeps
-- its settled state (완결여부), creator (작성자), the links of its booked receipt and payment
-- (입금일련번호, 출금일련번호), tax columns and order link (unless the staging row brings one).
-- Everything else comes from the staging row, the receipt and payment dates and amounts (입금일,
-- 출금일, 입금액, 출금액) and 입력자 included: a caller that must keep them copies them into the
-- staging row first. One row, column 건수: 1 when the dispatch was changed, else 0.
create function usp_배차일보수정(p_임시번호 text, p_일련번호 text) returns table (건수 integer)
language plpgsql volatile as $$
declare
    s 배차일보%rowtype;
    v_건수 integer;
begin
    if coalesce(p_임시번호, '') = '' or p_임시번호 ~ '^[0-9]{8}-[0-9]{4}$' then
        raise exception '임시번호가 올바르지 않습니다.' using errcode = '22023';
    end if;
    select * into s from 배차일보 where 일련번호 = p_임시번호 for update;
    if not found or p_일련번호 is null or trim(p_일련번호) = p_임시번호 then
        건수 := 0;
        return next;
        return;
    end if;
    update 배차일보 d set
        날짜 = s.날짜, 매출처 = s.매출처, 매입처 = s.매입처, 차량번호 = s.차량번호, 차량여부 = s.차량여부,
        상차지 = s.상차지, 하차지 = s.하차지, 차량톤수 = s.차량톤수, 차종 = s.차종, 중량 = s.중량,
        품목 = s.품목, 비고 = s.비고, 차량연락처 = s.차량연락처, 매출금액 = s.매출금액, 매입금액 = s.매입금액,
        착불금 = s.착불금, 수수료 = s.수수료, 보관료 = s.보관료, 입력자 = s.입력자,
        입금일 = s.입금일, 출금일 = s.출금일, 입금액 = s.입금액, 출금액 = s.출금액,
        예금주 = s.예금주, 예금주2 = s.예금주2, 인수증 = s.인수증, 메모 = s.메모, 길이 = s.길이,
        실적신고 = s.실적신고, 은행명 = s.은행명, 계좌번호 = s.계좌번호, 상차일자 = s.상차일자,
        하차일자 = s.하차일자,
        연동번호 = coalesce(s.연동번호, d.연동번호),
        수정자 = coalesce(s.수정자, s.작성자, d.수정자),
        수정시각 = coalesce(s.수정시각, s.작성시각, localtimestamp)
     where d.일련번호 = trim(p_일련번호);
    get diagnostics v_건수 = row_count;
    delete from 배차일보 where 일련번호 = p_임시번호;
    건수 := v_건수;
    return next;
end;
$$;

-- Removes one dispatch. The staging key is taken for the callers' two-argument form and not used.
-- One row, column 건수: 1 when the dispatch was removed, 0 when no dispatch has the number.
create function usp_배차일보삭제(p_임시번호 text, p_일련번호 text) returns table (건수 integer)
language plpgsql volatile as $$
declare
    v_건수 integer;
begin
    delete from 배차일보 where 일련번호 = trim(coalesce(p_일련번호, ''));
    get diagnostics v_건수 = row_count;
    건수 := v_건수;
    return next;
end;
$$;
