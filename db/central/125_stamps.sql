-- Stamp images of the users.

-- The registered stamp file of one user ("stamp." and the picture's extension), if any.
create table 회원정보 (
    아이디      citext primary key,
    도장이미지  text
);
