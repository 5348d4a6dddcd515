; Waits for its frame in the loop the byte at 0x0100 chooses, after a little
; work that takes longer each frame. Each wait that ends and each interrupt
; accepted log R and the V counter in the page at 0xC100 (its next free byte
; at 0xC000); the frame interrupt counts frames in 0xC012 and sets 0xC013,
; which the waits read; 0xC014 counts the waits that ended.
;  0 JP to itself at 0x0018, reached by RST 18h: the frame interrupt drops
;    the return into it and returns past the RST
;  1 LD HL,0xC013 / BIT 0,(HL) / JR Z
;  2 LD A,(0xC013) / OR A / JR Z
;  3 DJNZ to itself
;  4 a wait that also stores
;  5 a wait that also reads a port
;  6 the wait of 1 entered with the frame interrupt pending
;  7 the wait of 1 with a line interrupt every six lines
;  8 interrupts disabled, the frame interrupt's request left standing: the
;    wait of 2 until the pause button's NMI or something else sets 0xC013
;  9 JR to itself at 0x0020, reached by RST 20h, with a line interrupt
;    every six lines; the frame interrupt returns past the RST
; 10 interrupts disabled, a line interrupt's request standing every six
;    lines: JR to itself at 0x0020 until the pause button's NMI returns
;    past the RST
; 11 a wait whose path the byte at 0xC016 chooses, which the interrupt
;    routine turns over whenever it returns into a wait, with a line
;    interrupt every six lines
        .org 0
        jp start

        .org 0x18
idle:   jp idle

        .org 0x20
short:  jr short

        .org 0x38
        push af
        ld a,r
        call log
        in a,(0xbf)
        rlca
        jr nc,line              ; a line interrupt: the wait goes on
        ld a,(0xc012)
        inc a
        ld (0xc012),a
        ld a,1
        ld (0xc013),a
        ld a,(mode)
        or a
        jr z,past
        cp 9
        jr nz,line
past:   pop af
        inc sp                  ; the return into the wait at 0x0018 or 0x0020
        inc sp
        ei
        ret

        .org 0x66
        push af
        ld a,r
        call log
        ld a,1
        ld (0xc013),a
        ld a,(mode)
        cp 10
        jr z,nmi_past
        pop af
        retn
nmi_past:
        pop af
        inc sp
        inc sp
        retn

        .include "log.inc.s"

line:   ld a,(0xc016)
        xor 1
        ld (0xc016),a
        pop af
        ei
        reti

        .org 0x100
mode:   .byte 0

start:  di
        ld sp,0xdff0
        im 1
        ld hl,0xc100
        ld (0xc000),hl
        ld a,0x20               ; frame interrupt enabled
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        ld a,(mode)
        cp 7
        jr c,main
        cp 8
        jr z,main
        ld a,0x14               ; line interrupt enabled, every six lines
        out (0xbf),a
        ld a,0x80
        out (0xbf),a
        ld a,5
        out (0xbf),a
        ld a,0x8a
        out (0xbf),a

main:   ld a,r
        call log
        ld hl,(0xc014)
        inc hl
        ld (0xc014),hl
        xor a
        ld (0xc013),a
        ld a,(0xc012)           ; work: longer each frame
        and 0x1f
        ld b,a
        inc b
work:   djnz work
        ld a,(mode)
        cp 10
        jr z,masked_short
        cp 8
        jr z,masked
        cp 6
        jr z,pending
        ei
        or a
        jr z,by_rst
        dec a
        jr z,bit_wait
        dec a
        jr z,load_wait
        dec a
        jr z,djnz_wait
        dec a
        jr z,store_wait
        dec a
        jr z,port_wait
        cp 4                    ; mode 9
        jr z,by_rst_short
        cp 6                    ; mode 11
        jr z,path_wait
        jr bit_wait

by_rst: rst 0x18
        jp main

by_rst_short:
        rst 0x20
        jp main

; Interrupts stay off for longer than a frame, so that the frame interrupt
; is pending when the wait begins.
pending:
        ld c,20
p_outer:
        ld b,0
p_inner:
        djnz p_inner
        dec c
        jr nz,p_outer
        ei
bit_wait:
        ld hl,0xc013
        bit 0,(hl)
        jr z,bit_wait
        jp main

load_wait:
        ld a,(0xc013)
        or a
        jr z,load_wait
        jp main

djnz_wait:
        djnz djnz_wait
        ld a,(0xc013)
        or a
        jr z,djnz_wait
        jp main

store_wait:
        ld (0xc020),a
        ld a,(0xc013)
        or a
        jr z,store_wait
        jp main

port_wait:
        in a,(0x7e)
        ld a,(0xc013)
        or a
        jr z,port_wait
        jp main

masked: ld a,(0xc013)
        or a
        jr z,masked
        jp main

masked_short:
        rst 0x20
        jp main

path_wait:
        ld a,(0xc016)
        or a
        jr z,short_path
        nop
        nop
short_path:
        ld a,(0xc013)
        or a
        jr z,path_wait
        jp main
