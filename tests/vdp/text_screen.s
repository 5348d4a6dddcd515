; Text mode (register 1 = 0xD0, M4 clear): names at 0x0800, one for each of
; the 40 x 24 cells (7 apart), and the 256 patterns from 0x0000, whose bytes
; use all eight bits; the colours of register 7 from the byte at 0x100.
; Six sprites of a solid pattern stand on line 50, which Text mode does not
; show: the status the program reads there lands at 0xC000, then 0xA5 at
; 0xC001.
        .org 0
        di
        ld hl,registers
        ld bc,0x10bf            ; 8 registers, display off
        otir
        ld a,(colours)
        out (0xbf),a
        ld a,0x87
        out (0xbf),a

        xor a                   ; patterns: byte k = (k << 3) ^ k ^ (k >> 8)
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld de,0
patterns:
        ld a,e
        rlca
        rlca
        rlca
        xor e
        xor d
        out (0xbe),a
        inc de
        ld a,d
        cp 0x08
        jr nz,patterns

        xor a                   ; names at 0x0800
        out (0xbf),a
        ld a,0x48
        out (0xbf),a
        ld hl,960
        ld b,0
names:  ld a,b
        out (0xbe),a
        add a,7
        ld b,a
        dec hl
        ld a,h
        or l
        jr nz,names

        xor a                   ; sprite table at 0x1B00
        out (0xbf),a
        ld a,0x5b
        out (0xbf),a
        ld hl,sprites
        ld bc,0x19be
        otir
        xor a                   ; sprite pattern 0 at 0x3800: solid
        out (0xbf),a
        ld a,0x78
        out (0xbf),a
        ld b,8
        ld a,0xff
solid:  out (0xbe),a
        djnz solid

        ld a,0xd0               ; display on, Text mode
        out (0xbf),a
        ld a,0x81
        out (0xbf),a

        in a,(0xbf)             ; wait for line 52 of a frame: the status
frame:  in a,(0xbf)             ; register's frame flag, then the V counter
        rlca
        jr nc,frame
line:   in a,(0x7e)
        cp 52
        jr nz,line
        in a,(0xbf)
        ld (0xc000),a
        ld a,0xa5               ; done
        ld (0xc001),a
stop:   halt
        jr stop

registers:
        .db 0x00, 0x80          ; M2 and M4 clear
        .db 0x90, 0x81          ; 16 KiB, M1, display off
        .db 0x02, 0x82          ; names at 0x0800
        .db 0x00, 0x83
        .db 0x00, 0x84          ; patterns at 0x0000
        .db 0x36, 0x85          ; sprites at 0x1B00
        .db 0x07, 0x86          ; sprite patterns at 0x3800
        .db 0x00, 0x88
sprites:
        .db 49, 10, 0, 15,  49, 40, 0, 15,  49, 70, 0, 15
        .db 49, 100, 0, 15, 49, 130, 0, 15, 49, 160, 0, 15
        .db 0xd0

        .org 0x100
colours:
        .db 0xf4
