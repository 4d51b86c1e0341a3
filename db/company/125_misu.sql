-- Older collections and payments with each client's outstanding balance (reads maincar).

-- The rows of subul with misu, the client's outstanding balance over the older dispatches and
-- collections and payments (positive: the client owes the company).
create view compMisu as
select s.id, s.eday, s.spart, s.compname, s.sgubun, s.vmoney, s.vetc,
       coalesce((select sum(coalesce(m.money12, 0) - coalesce(m.money13, 0))
                 from maincar m where m.outcomp = s.compname), 0)
     + coalesce((select sum(coalesce(m.money23, 0) - coalesce(m.money22, 0))
                 from maincar m where m.incomp = s.compname), 0)
     + coalesce((select sum(case u.spart when 1 then u.vmoney when 0 then -u.vmoney else 0 end)
                 from subul u where u.compname = s.compname), 0) as misu
from subul s;
