-- Order reception: day memos, per-user list layouts, field captions and the order numbering.

-- One memo per date and user.
create table 화주하루메모 (
    날짜    text not null,
    작성자  text not null,
    메모    text
);
create unique index 화주하루메모_날짜_작성자 on 화주하루메모 (날짜, 작성자);

-- Column layouts of the order list, one row per user, kind and title: field numbers and widths in
-- twips, each entry followed by ",".
create table 화주출력폼 (
    사용자    text not null,
    구분      text not null,
    제목      text not null,
    순서배열  text,
    길이배열  text
);
create unique index 화주출력폼_사용자_구분_제목 on 화주출력폼 (사용자, 구분, 제목);
create index 화주출력폼_구분_제목 on 화주출력폼 (구분, 제목, 사용자);

-- The order field captions where the company has none of its own.
insert into 주선사타이틀 (T1) select null where not exists (select 1 from 주선사타이틀);
update 주선사타이틀 set
    T1 = coalesce(T1, '날짜'), T2 = coalesce(T2, '거래처명'), T3 = coalesce(T3, '매입업체'),
    T4 = coalesce(T4, '매입차량'), T5 = coalesce(T5, '상차지'), T6 = coalesce(T6, '상차일시'),
    T7 = coalesce(T7, '하차지'), T8 = coalesce(T8, '하차일시'), T9 = coalesce(T9, '차량톤수'),
    T10 = coalesce(T10, '차종'), T11 = coalesce(T11, '중량/길이'), T12 = coalesce(T12, '품목'),
    T13 = coalesce(T13, '차량번호'), T14 = coalesce(T14, '차량연락처'), T15 = coalesce(T15, '운송료'),
    T16 = coalesce(T16, '매출금액'), T17 = coalesce(T17, '매입금액'), T18 = coalesce(T18, '선,착불금'),
    T19 = coalesce(T19, '수수료'), T20 = coalesce(T20, '비고(화물정보)'), T21 = coalesce(T21, '차량대수'),
    T22 = coalesce(T22, '입력자'), T23 = coalesce(T23, '입력자전화'), T24 = coalesce(T24, '처리자'),
    T25 = coalesce(T25, '처리자전화');

-- The last order number given per order date (yyyymmdd); the row lock of the upsert queues two
-- sessions numbering the same date.
create table 화주배차일보번호 (
    일자        text primary key,
    마지막번호  integer not null
);

-- Gives the order row under the staging key the next number of its date, "yyyymmdd-nnnn", and
-- returns it (txtnumber); an empty number when no row stands under the key.
create function usp_화주배차일보저장(p_임시번호 text) returns table (txtnumber varchar(13))
language plpgsql volatile as $$
declare
    v_날짜 text;
    v_일자 text;
    v_순번 integer;
begin
    if coalesce(p_임시번호, '') = '' or p_임시번호 ~ '^[0-9]{8}-[0-9]{4}$' then
        raise exception '임시번호가 올바르지 않습니다.' using errcode = '22023';
    end if;
    select 날짜 into v_날짜 from 화주배차일보 where 일련번호 = p_임시번호 for update;
    if not found then
        txtnumber := '';
        return next;
        return;
    end if;
    if v_날짜 is null or v_날짜 !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' then
        raise exception '오더일자가 올바르지 않습니다: %', coalesce(v_날짜, 'NULL') using errcode = '22007';
    end if;
    v_일자 := replace(v_날짜, '-', '');
    insert into 화주배차일보번호 (일자, 마지막번호)
    select v_일자, coalesce(max(substr(일련번호, 10, 4)::integer), 0) + 1
      from 화주배차일보
     where left(일련번호, 9) = v_일자 || '-' and 일련번호 ~ '^[0-9]{8}-[0-9]{4}$'
    on conflict (일자) do update set 마지막번호 = 화주배차일보번호.마지막번호 + 1
    returning 마지막번호 into v_순번;
    if v_순번 > 9999 then
        raise exception '%의 오더번호가 모두 사용되었습니다.', v_날짜 using errcode = '22003';
    end if;
    txtnumber := v_일자 || '-' || lpad(v_순번::text, 4, '0');
    update 화주배차일보 set 일련번호 = txtnumber where 일련번호 = p_임시번호;
    return next;
end;
$$;
