-- The demo company's virtual account, a shipper web account and a few orders on the board.
update 거래처 set 가상계좌은행 = '농협', 가상계좌 = '79012345678901' where 회사아이디 = 'demo';

insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 등록일시, 사업자번호, 상차권역, 상차지, 전화번호, 휴대폰)
values ('demo', '우리식품', 'woorifood', localtimestamp - interval '30 days', '1431258260', '', '', '031-356-0912', '010-2284-6619');

insert into 화물오더 (일련번호, 작성회사아이디, 작성회사명, 작성아이디, 작성회사연락처, 주선사아이디, 주선사명,
                     상차권역, 상차지, 하차권역, 하차지, 상차요청일시, 하차요청일시, 차량톤수, 차종, 적재구분,
                     상하차방법, 화물정보1, 화물정보2, 운임구분, 후불, 수수료, 메모, 인수, 선착, 거래처명,
                     입력자명, 연락처, 기록시간, 화물취소, 배차차량번호, 배차차주명, 배차차주연락번호,
                     배차차종, 배차차량톤수, 배차시간)
select to_char(current_date - o.d, 'yyyymmdd') || lpad(o.n::text, 5, '0'), o.writer, '데모운수', o.author,
       '02-1234-5678', 'demo', '데모운수', o.r1, o.p1, o.r2, o.p2,
       to_char(current_date - o.d + o.ld, 'yyyy-mm-dd') || ' ' || o.lt,
       to_char(current_date - o.d + o.ud, 'yyyy-mm-dd') || ' ' || o.ut,
       o.ton, o.kind, 0, '지게차', o.info, '', 0, o.fee, o.comm, '', 1, 0, o.client,
       '관리자', '010-1111-2222', localtimestamp - make_interval(days => o.d, hours => 2), o.cancelled,
       o.plate, o.driver, o.phone, o.vkind, o.vton,
       case when o.plate is null then null else localtimestamp - make_interval(days => o.d) end
  from (values
    (3, 1, 'demo', 'admin', '경기 ', '화성시 향남읍', '부산 ', '강서구 녹산동', 0, '09:00', 1, '14:00', '11t', '윙', '팔레트 12개', 850000, 50000, '(주)한빛물산', 0, '경기92아8642', '강성민', '01071486630', '윙바디', '11t'),
    (1, 1, 'demo', 'admin', '충남 ', '아산시', '대전 ', '유성구', 0, '06:30', 0, '11:00', '5t', '카고', '지류 롤 8개', 420000, 30000, '동방제지(주)', 0, null, null, null, null, null),
    (1, 2, 'demo', 'admin', '인천 ', '남동구', '경기 ', '평택시', 1, '00:00', 1, '00:00', '2.5t', '카고', '기계부품 3팔레트', 180000, 15000, '대성산업(주)', 1, null, null, null, null, null),
    (0, 1, 'demo', 'admin', '서울 ', '강서구 화곡동', '충남 ', '천안시', 1, '08:00', 1, '13:00', '1t', '탑', '가전 소형', 150000, 10000, '(주)한빛물산', 0, null, null, null, null, null),
    (0, 2, 'demo', 'woorifood', '서울 ', '금천구 가산동', '부산 ', '사상구 감전동', 1, '10:00', 2, '09:00', '5t', '탑', '냉장식품 40박스', 650000, 40000, '우리식품', 0, null, null, null, null, null)
  ) as o(d, n, writer, author, r1, p1, r2, p2, ld, lt, ud, ut, ton, kind, info, fee, comm, client, cancelled,
         plate, driver, phone, vkind, vton);
