-- Movements of the demo company's virtual account over the last weeks.
insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt, gubun, v_start, v_end, v_info, vMoney, susumoney, carno, cont)
select to_char(current_date - m.d, 'yyyymmdd'), m.t, m.src, m.dst, m.amt, m.kind, m.s, m.e, m.info, m.money, m.comm, m.car, m.note
  from (values
    (20, '093012', null, '79012345678901', 1000000, '입금', '', '', '', null, null, '', '가상계좌 입금'),
    (12, '141500', '79012345678901', '79098765432101', 420000, '운송료', '충남 아산시', '대전 유성구', '지류 롤 8개', 420000, 30000, '서울88자1357', '운송료 지급'),
    (7,  '110245', '79055555555501', '79012345678901', 880000, '운송료', '경기 화성시 향남읍', '부산 강서구 녹산동', '팔레트 12개', 850000, 50000, '경기92아8642', '화주 운송료 입금'),
    (3,  '163000', '79012345678901', null, 300350, '계좌이체', '', '', '', null, null, '', '계좌이체요청 출금[데모운수,30212345678] 접수창에서 출금'),
    (1,  '090500', '79055555555501', '79012345678901', 150000, '운송료', '서울 강서구 화곡동', '충남 천안시', '가전 소형', 150000, 10000, '', '화주 운송료 입금')
  ) as m(d, t, src, dst, amt, kind, s, e, info, money, comm, car, note);
