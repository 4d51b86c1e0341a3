-- Received messages keep the office's line in 발신번호 and the other party in 수신번호; rows of the
-- earlier writer hold them the other way round, and an earlier repair guessed the line from the
-- company's sent rows (it missed companies without sent rows, lines that never sent and lines that
-- log a callback number, and turned rows of the new writer, where one line texted another).
--
-- Which numbers are the office's lines only the line accounts of the central database say: the
-- program hands them over (caller-ID start) to this repair, which changes only what they decide:
--   the line in 수신번호 and a number that is no line in 발신번호: turned round;
--   the line in 발신번호 and a number that is no line in 수신번호: as it should be, left;
--   both numbers lines (one line texting another): the company's sent row of that message (same
--     text, same day, the same two numbers) names the line it went to, when only one direction
--     was sent; otherwise left;
--   no line among them: left.
-- Running it again changes nothing. Returns the number of rows changed.
create or replace function cid_received_sms_repair(lines text) returns integer language plpgsql as $$
declare
    own text[];
    changed integer := 0;
    n integer;
begin
    select coalesce(array_agg(distinct d), '{}') into own
      from (select regexp_replace(x, '[^0-9]', '', 'g') as d from unnest(string_to_array(coalesce(lines, ''), ',')) x) l
     where d <> '';
    if cardinality(own) = 0 then
        return 0;
    end if;

    -- numbers are stored as digits (297): plain comparisons, so that the index on 수신번호 serves
    update sms수발신내역 r set 발신번호 = r.수신번호, 수신번호 = r.발신번호
     where r.구분 = '수신'
       and r.수신번호 = any (own)
       and r.발신번호 <> all (own)
       and r.발신번호 ~ '^[0-9]+$';
    get diagnostics n = row_count;
    changed := changed + n;

    with pairs as (
        select r.DBID, s.발신번호 as party, s.수신번호 as line
          from sms수발신내역 r
          join sms수발신내역 s
            on s.구분 = '발신' and s.문자내용 = r.문자내용 and left(s.수신시각, 10) = left(r.수신시각, 10)
           and ((s.발신번호 = r.발신번호 and s.수신번호 = r.수신번호) or (s.발신번호 = r.수신번호 and s.수신번호 = r.발신번호))
         where r.구분 = '수신' and r.발신번호 <> r.수신번호
           and r.발신번호 = any (own)
           and r.수신번호 = any (own)
    ), decided as (
        select DBID, min(party) as party, min(line) as line from pairs group by DBID having count(distinct line) = 1
    )
    update sms수발신내역 r set 발신번호 = d.line, 수신번호 = d.party
      from decided d
     where r.DBID = d.DBID and (r.발신번호 <> d.line or r.수신번호 <> d.party);
    get diagnostics n = row_count;
    return changed + n;
end
$$;
