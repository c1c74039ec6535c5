a
b
c
d