-- Consultation notes of two demo members.
insert into 화물정보_상담 (일련번호, 순서, 입력일자, 입력자, 상담내용) values
    ('01090341152', 1, current_date - 30, '관리자', '회원 가입 상담. 정액회원 안내'),
    ('01090341152', 2, current_date - 3, '관리자', '서류 보완 요청' || chr(10) || '통장사본 다시 받기로 함'),
    ('01066203348', 1, current_date - 10, '관리자', '임시회원 등록, 차량등록증 미제출');
