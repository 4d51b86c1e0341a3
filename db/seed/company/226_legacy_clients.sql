-- Demo company: the shippers in the older client book, with their fax numbers.
insert into codecomp (compname, tel, fax) values
 ('(주)한빛물산', '031-652-7780', '031-652-7781'),
 ('대성산업(주)', '032-815-4420', '032-815-4421'),
 ('우리식품', '031-356-0912', '031-356-0913'),
 ('동방제지(주)', '041-545-3300', '041-545-3301'),
 ('세원철강', '055-262-8150', '055-262-8151');
