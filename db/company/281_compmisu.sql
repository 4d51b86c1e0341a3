-- compMisu: the older collections and payments with misu, the client's ledger balance as the program
-- reads it (거래처원장: the 1900-01-01 opening rows and the lines from 2009-01-01 up to today).
create or replace view compMisu as
select s.id, s.eday, s.spart, s.compname, s.sgubun, s.vmoney, s.vetc,
       coalesce((select sum(coalesce(l.차변, 0) - coalesce(l.대변, 0))
                 from 거래처원장 l
                 where l.거래처명 = s.compname
                   and ((l.날짜 >= '2009-01-01' and l.날짜 < to_char(localtimestamp, 'yyyy-mm-dd'))
                        or l.날짜 = '1900-01-01')), 0) as misu
from subul s;
