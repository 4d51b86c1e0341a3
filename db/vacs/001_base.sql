-- Relay database VACS: virtual accounts and transfers. Tables arrive with the windows that use them.
select 1;
