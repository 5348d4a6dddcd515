; Plays the script of video-chip port work that each test puts at 0x1000:
;   1 value reg          register write
;   2 low high count ... control word, then count bytes to the data port
;   3                    wait for the next frame interrupt flag
;   4 value              16 data-port writes back to back (11 cycles apart)
;   5 vcount             wait until the V counter reads vcount
;   6                    enable interrupts; each one stores the V counter at
;                        0xC100 + n and counts n in 0xC000
;   7 low high count     control word, then count data-port reads into 0xC200
;   8                    read the status into 0xC300
;   0                    end: loop for ever
        .org 0
        di
        ld sp,0xdff0
        im 1
        ld hl,0x1000
        jp next

        .org 0x38
        push af
        in a,(0x7e)
        push hl
        ld hl,0xc000
        ld l,(hl)
        ld h,0xc1
        ld (hl),a
        ld hl,0xc000
        inc (hl)
        in a,(0xbf)
        pop hl
        pop af
        ei
        reti

        .org 0x66
        retn

next:   ld a,(hl)
        inc hl
        or a
        jr z,done
        dec a
        jp z,op_register
        dec a
        jp z,op_data
        dec a
        jp z,op_wait_frame
        dec a
        jp z,op_burst
        dec a
        jp z,op_wait_vcount
        dec a
        jp z,op_enable
        dec a
        jp z,op_read
        dec a
        jp z,op_status
done:   jr done

op_register:
        ld a,(hl)
        inc hl
        out (0xbf),a
        ld a,(hl)
        inc hl
        or 0x80
        out (0xbf),a
        jp next

op_data:
        call control_word
        ld c,0xbe
        otir
        jp next

op_read:
        call control_word
        push hl
        ld hl,0xc200
        ld c,0xbe
        inir
        pop hl
        jp next

control_word:
        ld a,(hl)
        inc hl
        out (0xbf),a
        ld a,(hl)
        inc hl
        out (0xbf),a
        ld b,(hl)
        inc hl
        ret

op_wait_frame:
        in a,(0xbf)
wait_frame:
        in a,(0xbf)
        and 0x80
        jr z,wait_frame
        jp next

op_burst:
        ld a,(hl)
        inc hl
        .rept 16
        out (0xbe),a
        .endr
        jp next

op_wait_vcount:
        ld b,(hl)
        inc hl
wait_vcount:
        in a,(0x7e)
        cp b
        jr nz,wait_vcount
        jp next

op_enable:
        ei
        jp next

op_status:
        in a,(0xbf)
        ld (0xc300),a
        jp next
