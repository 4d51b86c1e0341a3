-- Demo company: its own record of the older books (no messaging-service account yet).
insert into codeuser (defuser, compname, jnumber, jname, jaddr1, jaddr2, juptae, jjongmok, xroshotid, xroshotpw)
values (1, '데모운수 주식회사', '123-45-67890', '박준호', '서울특별시 강서구 공항대로 247', '4층', '운수업',
        '화물운송주선', '', '');
