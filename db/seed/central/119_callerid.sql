-- The telephony control's key for the demo (the demo's line service takes any key). The caller-ID
-- account of a machine (올레CID정보) is keyed by its installation identifier, made at its first
-- start: the demo has none, so the caller-ID line stays off until an account is entered.
insert into 올레인증키 (인증키, 플래그, 사용여부)
select 'DEMO-LINE-KEY', '0', 1
where not exists (select from 올레인증키 where 사용여부 = 1);
