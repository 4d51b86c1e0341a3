-- Balance of a virtual account: money reaching it minus money leaving it. A movement from the
-- account to itself counts as leaving. One row, column 잔액; 0 when the account has no movement.
create function usp_가상계좌잔액(p_account text) returns table (잔액 numeric)
language sql stable as $$
    select coalesce(sum(case when iacct_from = p_account then -tr_amt else tr_amt end), 0)
      from 뷰_거래내역
     where iacct_from = p_account or iacct_to = p_account
$$;
