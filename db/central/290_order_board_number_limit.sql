-- The day sequence of the order board has five digits: the post after the 99,999th of a server day
-- is refused instead of taking a cut (and so another order's) number.
create or replace function usp_화물오더저장(p_staging text) returns table (txtnumber text)
language plpgsql as $$
declare
    v_day text := to_char(localtimestamp, 'yyyymmdd');
    v_seq integer;
    v_number text;
begin
    perform 1 from 화물오더 where 일련번호 = p_staging for update;
    if not found then
        txtnumber := '';
        return next;
        return;
    end if;
    insert into 화물오더번호 (일자, 마지막번호)
    select v_day, coalesce(max(substr(일련번호, 9, 5)::integer), 0) + 1
      from 화물오더
     where 일련번호 like v_day || '_____' and substr(일련번호, 9, 5) ~ '^[0-9]{5}$'
    on conflict (일자) do update set 마지막번호 = 화물오더번호.마지막번호 + 1
    returning 마지막번호 into v_seq;
    if v_seq > 99999 then
        raise exception '%의 오더번호가 모두 사용되었습니다.', v_day using errcode = '22003';
    end if;
    v_number := v_day || lpad(v_seq::text, 5, '0');
    update 화물오더 set 일련번호 = v_number where 일련번호 = p_staging;
    txtnumber := v_number;
    return next;
end
$$;
