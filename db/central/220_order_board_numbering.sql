-- Numbering of the central order board: an order posted under its machine's staging key gets the
-- number yyyymmdd (server date) and a five-digit sequence of that date.

-- The last sequence given per date; the row lock of the upsert keeps two installations apart.
create table 화물오더번호 (
    일자        text primary key,
    마지막번호  integer not null
);

-- One post of the entry window is one unit: a unit that ran again after a lost connection finds
-- its own order by this token instead of posting it twice.
alter table 화물오더 add column 등록토큰 text;
create unique index 화물오더_등록토큰 on 화물오더 (등록토큰) where 등록토큰 is not null;

-- The board list: a company's own and its shippers' orders by record time or by loading day.
create index 화물오더_작성회사_상차일 on 화물오더 (작성회사아이디, left(상차요청일시, 10));
create index 화물오더_작성아이디_상차일 on 화물오더 (작성아이디, left(상차요청일시, 10));
create index 화물오더_수정 on 화물오더 (수정일시 nulls first, 기록시간);

-- Gives the staging row its number and returns it (txtnumber); an empty number when no row stands
-- under the staging key (nothing is used up then).
create function usp_화물오더저장(p_staging text) returns table (txtnumber text)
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
    v_number := v_day || lpad(v_seq::text, 5, '0');
    update 화물오더 set 일련번호 = v_number where 일련번호 = p_staging;
    txtnumber := v_number;
    return next;
end
$$;
